// Defaults for sanitizer builds of the engine and the tests: a Hash request that
// cannot be had must come back from the allocator as a failure, which the
// engine answers by keeping a working table, instead of ending the process.
// ThreadSanitizer ends a process at once, without its second of sleep for
// threads still running (the engine's are idle or ended by then). Plain
// builds never call these.
extern "C" {
const char* __asan_default_options();
const char* __tsan_default_options();
const char* __ubsan_default_options();

const char* __asan_default_options() { return "allocator_may_return_null=1:abort_on_error=1"; }
const char* __tsan_default_options() { return "allocator_may_return_null=1:halt_on_error=1:atexit_sleep_ms=0"; }
const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
}
