# The hardening Debian builds its own packages with: a stack protector, libc
# calls that check their buffers' sizes, format strings checked, and
# relocations bound at start and then made read-only. Position-independent
# programs are the compiler's default on Debian.
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# The checked libc calls need the optimiser; without it the headers warn, and
# a warning is an error here.
add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now)
