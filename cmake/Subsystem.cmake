# One static library per subsystem folder, made of every .cpp in it except
# main.cpp, which (where present) is the folder's program.
function(skrivel_subsystem dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(skrivel_${dir} STATIC ${sources})
  target_include_directories(skrivel_${dir} PUBLIC ${PROJECT_SOURCE_DIR})
  # The programs never throw; tests keep exceptions for the test framework.
  target_compile_options(skrivel_${dir} PRIVATE -fno-exceptions)
endfunction()
