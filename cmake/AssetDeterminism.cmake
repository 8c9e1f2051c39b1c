# Runs the asset generator twice into two fresh folders and compares every file byte
# for byte: the packs compiled into the program must depend on their sources only.
#   cmake -DASSETGEN=<program> -DSOURCES=<assets/sources> -DWORK=<scratch folder>
#         -P AssetDeterminism.cmake
file(REMOVE_RECURSE "${WORK}")
foreach(run first second)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            "${ASSETGEN}" "${SOURCES}" "${WORK}/${run}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the asset generator failed (${status}) on the ${run} run")
  endif()
endforeach()
file(GLOB_RECURSE first RELATIVE "${WORK}/first" "${WORK}/first/*")
file(GLOB_RECURSE second RELATIVE "${WORK}/second" "${WORK}/second/*")
list(SORT first)
list(SORT second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two runs wrote different files:\n  ${first}\n  ${second}")
endif()
list(LENGTH first count)
if(count EQUAL 0)
  message(FATAL_ERROR "the asset generator wrote nothing")
endif()
set(differing "")
foreach(file IN LISTS first)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/first/${file}"
                          "${WORK}/second/${file}" RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differing "${file}")
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "files differ between two runs of the generator: ${differing}\n"
                      "(kept in ${WORK} for a look)")
endif()
message(STATUS "${count} files, the same bytes on both runs")
file(REMOVE_RECURSE "${WORK}")
