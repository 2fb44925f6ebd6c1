# A program that runs batches finds the worker program in its own folder: each folder of the
# build tree that holds such programs gets a copy, kept up to date before they are built.
function(inkveil_worker_beside)
  set(copy "${CMAKE_CURRENT_BINARY_DIR}/redact_pdf_worker${CMAKE_EXECUTABLE_SUFFIX}")
  string(MAKE_C_IDENTIFIER "worker_copy_${CMAKE_CURRENT_BINARY_DIR}" copy_target)
  if(NOT TARGET ${copy_target})
    add_custom_command(OUTPUT "${copy}"
      COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:redact_pdf_worker>" "${copy}"
      DEPENDS redact_pdf_worker)
    add_custom_target(${copy_target} DEPENDS "${copy}")
  endif()
  foreach(target ${ARGN})
    add_dependencies(${target} ${copy_target})
  endforeach()
endfunction()
