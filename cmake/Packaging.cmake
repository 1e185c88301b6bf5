# Installing, the CMake package and pkg-config file for programs that use the engine, and the two
# Debian packages: quillon (the programs and their place on the desktop) and libquillon-dev (the
# libraries, headers and package files).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(quillon_engine PROPERTIES EXPORT_NAME Engine)
set_target_properties(quillon_qt PROPERTIES EXPORT_NAME QtPlatform)
set_target_properties(quillon_viewer_core PROPERTIES EXPORT_NAME ViewerCore)
set_target_properties(quillon_viewer PROPERTIES EXPORT_NAME Viewer)
target_include_directories(quillon_engine PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/quillon>)

install(TARGETS quillon quillon-cli quillon-cli-qt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(TARGETS quillon_engine quillon_qt quillon_viewer_core quillon_viewer EXPORT QuillonTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
# The headers keep their folders: they include each other as "layer/File.h".
foreach(dir input html reader style layout images forms print print/qt platform platform/qt platform/fixed
            viewer)
  file(GLOB _headers ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  install(FILES ${_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quillon/${dir} COMPONENT dev)
endforeach()
install(EXPORT QuillonTargets NAMESPACE Quillon:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quillon COMPONENT dev)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/QuillonConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/QuillonConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quillon)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/QuillonConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/QuillonConfig.cmake ${CMAKE_BINARY_DIR}/QuillonConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quillon COMPONENT dev)
configure_file(${CMAKE_SOURCE_DIR}/cmake/quillon.pc.in ${CMAKE_BINARY_DIR}/quillon.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/quillon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# The desktop: where the program is listed, its icon, its description and its manual pages.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillon.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/quillon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT runtime)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/quillon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME quillon.png COMPONENT runtime)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillon.1 ${CMAKE_SOURCE_DIR}/packaging/quillon-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "The Quillon developers")
set(CPACK_PACKAGE_CONTACT "The Quillon developers <quillon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fast, solid HTML viewer with its own engine")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(QUILLON_SANITIZE)
  # The checked build's packages are only unpacked again by the tests: no time spent on packing.
  set(CPACK_DEBIAN_COMPRESSION_TYPE none)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME quillon)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION web)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Fast, solid HTML viewer with its own engine
 Quillon opens local HTML, text and image files, follows links, selects, finds
 and copies text, fills in forms and prints with page headers and footers.
 It reads 162 code pages and lays out CSS boxes, floats, tables and pictures
 with an engine of its own.")
# The packages this one needs on Debian 12; the sanitizer runtimes when the build carries them.
set(_runtime_depends "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), qt6-qpa-plugins, fonts-dejavu-core")
if(QUILLON_SANITIZE)
  string(APPEND _runtime_depends ", libasan8, libubsan1")
endif()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${_runtime_depends}")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquillon-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev (>= 6.4), g++ (>= 4:12)")
set(CPACK_DEBIAN_DEV_DESCRIPTION "Quillon HTML engine and viewer widget: development files
 Static libraries, headers, a CMake package (find_package(Quillon) gives
 Quillon::Engine, without Qt, and Quillon::Viewer, the viewer widget) and a
 pkg-config file for the engine.")
include(CPack)
