// Work cut into a fixed number of blocks that the cores take in any order.
// Each block writes only its own result and the caller combines the results
// in block order, so a result never depends on the number of threads or on
// how they were scheduled: only the blocks decide the order of every sum.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace mortavel {

// The threads to use when the caller asks for 0: one per core.
inline int threads_for(int asked) {
  if (asked > 0) return asked;
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Calls work(b) once for every block b in [0, blocks), on up to `threads`
// threads (0: every core), the calling thread among them. The first exception
// that a block throws (an allocation that fails) stops the handing out of
// blocks and is thrown again here once every thread has ended.
template <class Work>
void for_each_block(int blocks, int threads, Work&& work) {
  const int t = std::min(threads_for(threads), std::max(blocks, 1));
  std::atomic<int> next{0};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  const auto drain = [&] {
    try {
      for (int b = next.fetch_add(1); b < blocks; b = next.fetch_add(1)) work(b);
    } catch (...) {
      next.store(blocks);
      const std::lock_guard<std::mutex> lock(failure_mutex);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(std::size_t(t > 1 ? t - 1 : 0));
  // A thread that cannot be started leaves its share to the others.
  try {
    for (int k = 1; k < t; ++k) pool.emplace_back(drain);
  } catch (const std::system_error&) {
  }
  drain();
  for (std::thread& th : pool) th.join();
  if (failure) std::rethrow_exception(failure);
}

// Row boundaries that give blocks of about equal numbers of pairs (i, j < i)
// for the triangular loop over n rows: block b takes rows
// [bounds[b], bounds[b+1]).
inline std::vector<int> triangle_blocks(int n, int blocks) {
  std::vector<int> bounds(std::size_t(blocks) + 1, n);
  bounds[0] = 0;
  for (int b = 1; b < blocks; ++b) {
    // Row i ends (i + 1) i / 2 pairs: the share b / blocks of n^2 / 2.
    const double row = double(n) * std::sqrt(double(b) / blocks);
    bounds[b] = std::clamp(static_cast<int>(row), bounds[b - 1], n);
  }
  return bounds;
}

}  // namespace mortavel
