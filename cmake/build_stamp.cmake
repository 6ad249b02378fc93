# Writes the build stamp header OUT from TEMPLATE: the project's major and minor version (VERSION_MAJOR,
# VERSION_MINOR) and the time of the sources, whole seconds since 1970: SOURCE_DATE_EPOCH when the environment sets
# it, else the time of the last commit of SOURCE_DIR, else 0. The header is rewritten only when its text changes, so
# an unchanged stamp rebuilds nothing.
set(epoch "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      set(epoch "")
    endif()
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  set(epoch 0)
endif()
set(PEGFALL_SOURCE_EPOCH ${epoch})
configure_file("${TEMPLATE}" "${OUT}.new" @ONLY)
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
