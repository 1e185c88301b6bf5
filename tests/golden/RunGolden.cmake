# Runs quillon-cli with the arguments in CASE (one line; @FIXTURES@ stands for tests/fixtures) and
# compares its standard output with the file of the same name ending in .expected.
file(READ ${CASE} _args)
string(STRIP "${_args}" _args)
string(REPLACE "@FIXTURES@" "${FIXTURES}" _args "${_args}")
separate_arguments(_args UNIX_COMMAND "${_args}")
execute_process(COMMAND ${CLI} ${_args} OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
get_filename_component(_dir ${CASE} DIRECTORY)
get_filename_component(_name ${CASE} NAME_WE)
set(_expected_file ${_dir}/${_name}.expected)
file(READ ${_expected_file} _expected)
# The fixture folder's absolute path differs between machines.
string(REPLACE "${FIXTURES}" "@FIXTURES@" _out "${_out}")
if(NOT _out STREQUAL _expected)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${_name}.actual "${_out}")
  message(FATAL_ERROR "output differs from ${_expected_file} (exit ${_rc}); got:\n${_out}\n${_err}")
endif()
