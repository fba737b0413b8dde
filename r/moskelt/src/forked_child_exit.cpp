// Ends a forked child at once, as _exit does, for the BIOM 2.1 helper's start
// (see Makevars): unistd.h declares it under _exit's name and attributes.
#include <sys/syscall.h>
#include <unistd.h>

extern "C" void moskelt_forked_child_exit(int status)
{
    syscall(SYS_exit_group, status);
    __builtin_unreachable();
}
