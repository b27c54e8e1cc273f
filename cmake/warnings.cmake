# One place for the warning flags and the sanitizer switch of every target.
function(zep_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wsuggest-override -Wformat=2)
  if(ZEP_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
