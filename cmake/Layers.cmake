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

# The name and the folders of one entry of QUILLON_LAYERS.
function(quillon_layer_parts ENTRY NAME_VAR DIRS_VAR)
  string(REGEX REPLACE "^([a-z]+):.*" "\\1" _name "${ENTRY}")
  string(REGEX REPLACE "^[a-z]+: *" "" _dirs "${ENTRY}")
  separate_arguments(_dirs UNIX_COMMAND "${_dirs}")
  set(${NAME_VAR} ${_name} PARENT_SCOPE)
  set(${DIRS_VAR} ${_dirs} PARENT_SCOPE)
endfunction()
