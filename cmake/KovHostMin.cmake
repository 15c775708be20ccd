# Installs a build of this tree into a prefix of its own, builds the
# minimal host apps/host-min against the installed package and runs it.
#
#   cmake -DKOV_BUILD=<build dir> -DKOV_WORK=<scratch dir> [-DKOV_SPLIT=ON] -P cmake/KovHostMin.cmake
#
# The scratch folder is emptied first; the prefix is <scratch>/prefix and
# the host's build <scratch>/build. With KOV_SPLIT the prefix holds the
# "libraries" component alone and the stand-ins go to <scratch>/host-prefix
# as a host's own host libraries would lie: every header installed there
# must compile alone, and the host finds the libraries through its search
# path and its own include folder. The host is compiled with the build's
# compiler, and with the sanitizers when the build has them (its libraries
# then need their run-time in the program).
foreach(v KOV_BUILD KOV_WORK)
  if(NOT ${v})
    message(FATAL_ERROR "KovHostMin: ${v} not given")
  endif()
endforeach()
get_filename_component(KOV_BUILD ${KOV_BUILD} ABSOLUTE)
get_filename_component(KOV_WORK ${KOV_WORK} ABSOLUTE)
get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/../apps/host-min ABSOLUTE)
set(prefix ${KOV_WORK}/prefix)
set(host_prefix ${KOV_WORK}/host-prefix)
set(build ${KOV_WORK}/build)
file(REMOVE_RECURSE ${KOV_WORK})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "host-min: ${what} failed (${rc})")
  endif()
endfunction()

load_cache(${KOV_BUILD} READ_WITH_PREFIX built_ CMAKE_CXX_COMPILER KOV_SANITIZE)
run("install" ${CMAKE_COMMAND} --install ${KOV_BUILD} --prefix ${prefix} --component libraries)
set(configure ${CMAKE_COMMAND} -S ${source} -B ${build} -G Ninja -DCMAKE_CXX_COMPILER=${built_CMAKE_CXX_COMPILER})
set(environment "")
if(KOV_SPLIT)
  run("install" ${CMAKE_COMMAND} --install ${KOV_BUILD} --prefix ${host_prefix} --component host)
  foreach(f ${prefix}/lib/cmake/KovLx/KovLxHostTargets.cmake ${host_prefix}/lib/cmake/KovLx/KovLxConfig.cmake)
    if(EXISTS ${f})
      message(FATAL_ERROR "host-min: ${f} installed with the other component")
    endif()
  endforeach()
  # Each header of the stand-ins compiles alone, with their prefix only.
  file(GLOB headers RELATIVE ${host_prefix}/include/kovlx ${host_prefix}/include/kovlx/*.h)
  if(NOT headers)
    message(FATAL_ERROR "host-min: the host component installed no header")
  endif()
  foreach(h ${headers})
    file(WRITE ${KOV_WORK}/alone.cpp "#include \"${h}\"\n")
    execute_process(COMMAND ${built_CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${host_prefix}/include/kovlx
                            ${KOV_WORK}/alone.cpp RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "host-min: the installed stand-in header ${h} does not compile alone:\n${err}")
    endif()
  endforeach()
  list(APPEND configure -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_LIBRARY_PATH=${host_prefix}/lib
       -DKovLx_HOST_INCLUDE_DIRS=${host_prefix}/include/kovlx)
  # The host's loader finds its own host libraries on its path.
  set(environment ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${host_prefix}/lib)
else()
  run("install" ${CMAKE_COMMAND} --install ${KOV_BUILD} --prefix ${prefix} --component host)
  list(APPEND configure -DCMAKE_PREFIX_PATH=${prefix})
endif()
if(NOT EXISTS ${prefix}/share/doc/KovLx/host-guide.md)
  message(FATAL_ERROR "host-min: the host guide is not installed with the libraries")
endif()
if(built_KOV_SANITIZE)
  set(flags "-fsanitize=address,undefined -fno-omit-frame-pointer")
  list(APPEND configure "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
endif()
run("configure" ${configure})
run("build" ${CMAKE_COMMAND} --build ${build})
run("run" ${environment} ${build}/host_min)
