// The Qt 6 implementation of the platform layer.
#include <QtGlobal>

namespace quillon::qt {

// The Qt version the platform layer was built against, for diagnostics.
const char* QtVersionString() { return QT_VERSION_STR; }

}  // namespace quillon::qt
