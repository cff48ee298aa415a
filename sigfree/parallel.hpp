// fellstrand's loops over items that are independent by construction (the series of an
// iteration, the years of a mean chronology, the stretches of running RBAR windows), shared out
// among threads. Each item is computed by the same operations whatever thread runs it, and
// everything the loop says or writes happens in the items' order on the calling thread, so a run
// gives the same files and console, bit for bit, with any number of threads.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "runtime/array.hpp"

namespace sigfree {

// The number of threads of the shared-out loops: the environment variable FELLSTRAND_THREADS
// when it holds a whole number from 1 to 1024 (read once), otherwise the machine's processors.
int thread_count();

// Computes item(k, slot) for k = 1..count on up to thread_count() threads (the calling thread
// among them), then calls after(k) for k = 1..count in order on the calling thread. slot
// (0 .. thread_count() - 1) names the thread computing the item, for work storage the caller
// holds once per thread. An item writes only what belongs to k and must give the same result
// when computed again: one that needs the console or a file (ItemNeedsIo) or throws is computed
// again in its turn on the calling thread, just before its after(k), where it may then say
// what it says or stop the program as the loop in order would. With one thread (or one item)
// this is that loop: item(k, 0) and after(k) for each k in turn; so is a loop inside an item.
void for_each_item(int count, const std::function<void(int k, int slot)>& item,
                   const std::function<void(int k)>& after);

// The work vectors of a loop's items, one set per thread (by slot): Count vectors of the given
// sizes, filled with 0.
template <std::size_t Count>
std::vector<std::array<runtime::Vec1<float>, Count>> work_vectors_per_thread(
    const std::array<int, Count>& sizes) {
  std::vector<std::array<runtime::Vec1<float>, Count>> per_thread(
      static_cast<std::size_t>(thread_count()));
  for (std::array<runtime::Vec1<float>, Count>& vectors : per_thread) {
    for (std::size_t k = 0; k < Count; ++k) vectors[k] = runtime::Vec1<float>(sizes[k], 0.0f);
  }
  return per_thread;
}

}  // namespace sigfree
