# The test builds' instrumentation: AddressSanitizer and UndefinedBehaviorSanitizer
# (FONCONV_SANITIZE), and libFuzzer's coverage under them (FONCONV_FUZZ, with clang).
if(FONCONV_FUZZ)
  set(FONCONV_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(FONCONV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
