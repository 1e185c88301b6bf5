# The layers of the code, lowest first, each with its folders. A file may include the headers of its
# own layer and of the layers below it, never of one above: the build checks every include before it
# compiles the engine (cmake/CheckLayers.cmake), so an include that runs back up fails the build.
set(QUILLON_LAYERS
    "input: input input/tables"
    "platform: platform platform/fixed"
    "html: html"
    "style: style"
    "images: images"
    "layout: layout"
    "forms: forms"
    "reader: reader"
    "print: print"
    "qt: platform/qt print/qt"
    "viewer: viewer"
    "app: app")
