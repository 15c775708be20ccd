# cmake -DCXX=<compiler> -DSOURCE=<file> -DLIBRARY=<libLxSysCOMD> -DOUTPUT=<file> -P expect_link_refused.cmake
# Builds SOURCE twice, as a position-independent and as a fixed-position
# executable against LIBRARY, and succeeds only if the linker refuses both
# for the copy of a block.
foreach(mode "-fPIE;-pie" "-fno-pic;-no-pie")
  execute_process(COMMAND ${CXX} ${mode} ${SOURCE} ${LIBRARY} -o ${OUTPUT}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(result EQUAL 0)
    message(FATAL_ERROR "${mode}: a program that copies a shared block was linked")
  endif()
  if(NOT err MATCHES "copy relocation against non-copyable protected symbol")
    message(FATAL_ERROR "${mode}: the link failed for another reason:\n${err}")
  endif()
  message(STATUS "${mode}: refused as expected")
endforeach()
