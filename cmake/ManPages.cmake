# Manual pages are installed compressed, as Debian has them: gzip -9n, so the
# same page always gives the same bytes.
function(tamblix_install_man_page page section)
  get_filename_component(name "${page}" NAME)
  set(copy "${CMAKE_CURRENT_BINARY_DIR}/man/${name}")
  add_custom_command(OUTPUT "${copy}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${page}" "${copy}"
    COMMAND gzip -9nf "${copy}"
    DEPENDS "${page}"
    COMMENT "Compressing the manual page ${name}"
    VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS "${copy}.gz")
  install(FILES "${copy}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
