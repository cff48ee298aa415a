#include "sigfree/parallel.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/console.hpp"

namespace sigfree {

namespace {

int threads_from_environment() {
  if (const char* text = std::getenv("FELLSTRAND_THREADS")) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && value >= 1 && value <= 1024) return static_cast<int>(value);
  }
  const unsigned processors = std::thread::hardware_concurrency();
  return processors >= 1 ? static_cast<int>(processors) : 1;
}

// The worker threads, started on the first loop that has more than one item and kept until the
// program ends. A loop hands every thread, the caller's too, the same body; each takes the next
// item number until none is left.
class Workers {
 public:
  explicit Workers(int helpers) {
    for (int slot = 1; slot <= helpers; ++slot)
      threads_.emplace_back([this, slot] { serve(slot); });
  }
  ~Workers() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      quit_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // body(k, slot) for k = 0..count - 1, shared among the helpers and the calling thread (slot 0).
  void run(int count, const std::function<void(int, int)>& body) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      body_ = &body;
      count_ = count;
      next_.store(0);
      busy_ = static_cast<int>(threads_.size());
      ++generation_;
    }
    start_.notify_all();
    take_items(0);
    std::unique_lock<std::mutex> wait(lock_);
    done_.wait(wait, [this] { return busy_ == 0; });
    body_ = nullptr;
  }

 private:
  void serve(int slot) {
    long seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> wait(lock_);
        start_.wait(wait, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
      }
      take_items(slot);
      std::lock_guard<std::mutex> guard(lock_);
      if (--busy_ == 0) done_.notify_one();
    }
  }

  void take_items(int slot) {
    for (int k = next_.fetch_add(1); k < count_; k = next_.fetch_add(1)) (*body_)(k, slot);
  }

  std::vector<std::thread> threads_;
  std::mutex lock_;
  std::condition_variable start_;
  std::condition_variable done_;
  const std::function<void(int, int)>* body_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;
  long generation_ = 0;
  bool quit_ = false;
};

// Whether this thread is computing an item: a loop inside an item runs in order on its thread.
thread_local bool inside_item = false;

Workers& workers() {
  static Workers pool(thread_count() - 1);
  return pool;
}

}  // namespace

int thread_count() {
  static const int count = threads_from_environment();
  return count;
}

void for_each_item(int count, const std::function<void(int, int)>& item,
                   const std::function<void(int)>& after) {
  if (thread_count() == 1 || count <= 1 || inside_item) {
    for (int k = 1; k <= count; ++k) {
      item(k, 0);
      after(k);
    }
    return;
  }
  // 1 where item k is to be computed again on this thread.
  std::vector<char> again(static_cast<size_t>(count), 0);
  workers().run(count, [&](int k, int slot) {
    runtime::console::ItemThread scope;
    inside_item = true;
    try {
      item(k + 1, slot);
    } catch (...) {
      again[static_cast<size_t>(k)] = 1;
    }
    inside_item = false;
  });
  for (int k = 1; k <= count; ++k) {
    if (again[static_cast<size_t>(k - 1)] != 0) item(k, 0);
    after(k);
  }
}

}  // namespace sigfree
