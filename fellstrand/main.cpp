// fellstrand: builds one tree-ring chronology by signal-free detrending.
//
// The main routine runs on a thread of its own with the stack size that the window settings ask
// for, as the console window it was written for would start it.
#include <pthread.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "fellstrand/driver.hpp"
#include "runtime/stop.hpp"

namespace {

void* program_thread(void* status) {
  *static_cast<int*>(status) = runtime::run_program(fellstrand::run_fellstrand);
  return nullptr;
}

}  // namespace

int main() {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
  // The engine takes and frees work arrays of several megabytes at every step. Kept in the
  // process instead of being handed back to the system, they are reused without the page faults
  // of taking the memory back.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
  int status = 1;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, static_cast<size_t>(fellstrand::AWE_getStackSize()));
  pthread_t thread;
  if (pthread_create(&thread, &attributes, program_thread, &status) != 0) {
    // Without a thread of its own the routine runs on the main thread's stack.
    status = runtime::run_program(fellstrand::run_fellstrand);
  } else {
    pthread_join(thread, nullptr);
  }
  pthread_attr_destroy(&attributes);
  return status;
}
