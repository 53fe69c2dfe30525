#include "text/pool_block.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#endif

namespace carousix {
namespace {

bool isLarge(std::size_t size) {
  return size >= kLargestPoolBlockSize && size % kLargestPoolBlockSize == 0;
}

#if defined(__linux__)
// A mapping of `size` bytes aligned to kLargestPoolBlockSize: a larger one is made, and the parts
// before and after the aligned range are unmapped.
std::byte* mapAligned(std::size_t size) {
  const std::size_t mapped = size + kLargestPoolBlockSize;
  void* region = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(region);
  const std::uintptr_t aligned =
      (start + kLargestPoolBlockSize - 1) & ~std::uintptr_t{kLargestPoolBlockSize - 1};
  const std::size_t head = aligned - start;
  if (head > 0) munmap(region, head);
  munmap(reinterpret_cast<void*>(aligned + size), kLargestPoolBlockSize - head);
  auto* block = reinterpret_cast<std::byte*>(aligned);
#if defined(MADV_HUGEPAGE)
  // Only advice: where huge pages are off or used up, the block gets small pages.
  madvise(block, size, MADV_HUGEPAGE);
#endif
  return block;
}

// Makes every page of a new block present, so that its first use costs nothing more.
void populate(std::byte* block, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
  if (madvise(block, size, MADV_POPULATE_WRITE) == 0) return;
#endif
  // Older kernels: one write per small page. The pages are new, so a zero leaves them as they
  // are.
  for (std::size_t offset = 0; offset < size; offset += 4096) {
    *static_cast<volatile std::byte*>(block + offset) = std::byte{0};
  }
}

// Blocks of kLargestPoolBlockSize made ready ahead of use. A big document touches gigabytes of
// new memory, and on a virtual machine whose host takes freed memory back, the first touch of
// each page costs more than the work done in it. Once a run has taken kWarmUp of these blocks it
// is clearly a big one: from then on a helper thread keeps up to kAhead blocks mapped and
// present, so that the faults fall on another core while the work goes on. The work never waits
// for the helper; when no block is ready, it maps one itself.
class ReadyBlocks {
 public:
  ReadyBlocks() = default;
  ReadyBlocks(const ReadyBlocks&) = delete;
  ReadyBlocks& operator=(const ReadyBlocks&) = delete;
  ~ReadyBlocks() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wanted_.notify_one();
    if (helper_.joinable()) helper_.join();
    for (std::byte* block : ready_) munmap(block, kLargestPoolBlockSize);
  }

  std::byte* take() {
    {
      std::unique_lock lock(mutex_);
      if (!ready_.empty()) {
        std::byte* block = ready_.back();
        ready_.pop_back();
        lock.unlock();
        wanted_.notify_one();
        return block;
      }
      if (++taken_ == kWarmUp) startHelper();
    }
    return mapAligned(kLargestPoolBlockSize);
  }

 private:
  static constexpr std::size_t kWarmUp = 16;
  static constexpr std::size_t kAhead = 8;

  // With the mutex held. Where no thread can be had, blocks are simply mapped on use.
  void startHelper() {
    try {
      helper_ = std::thread([this] { prepareBlocks(); });
    } catch (const std::system_error&) {
    }
  }

  void prepareBlocks() {
    std::unique_lock lock(mutex_);
    while (true) {
      wanted_.wait(lock, [this] { return stopping_ || ready_.size() < kAhead; });
      if (stopping_) return;
      lock.unlock();
      std::byte* block = nullptr;
      try {
        block = mapAligned(kLargestPoolBlockSize);
        populate(block, kLargestPoolBlockSize);
      } catch (const std::bad_alloc&) {
      }
      lock.lock();
      // Out of memory: the helper stops, and the work meets the failure when it maps its own.
      if (block == nullptr) return;
      ready_.push_back(block);
    }
  }

  std::mutex mutex_;
  std::condition_variable wanted_;
  std::vector<std::byte*> ready_;
  std::size_t taken_ = 0;
  bool stopping_ = false;
  std::thread helper_;
};

std::byte* mapLargeBlock(std::size_t size) {
  if (size != kLargestPoolBlockSize) return mapAligned(size);
  static ReadyBlocks ready;
  return ready.take();
}
#endif

}  // namespace

void PoolBlockDeleter::operator()(std::byte* block) const {
#if defined(__linux__)
  if (mappedSize > 0) {
    munmap(block, mappedSize);
    return;
  }
#endif
  std::free(block);
}

PoolBlock allocatePoolBlock(std::size_t size) {
#if defined(__linux__)
  if (isLarge(size)) return PoolBlock(mapLargeBlock(size), PoolBlockDeleter{size});
#endif
  void* block = isLarge(size) ? std::aligned_alloc(kLargestPoolBlockSize, size) : std::malloc(size);
  if (block == nullptr) throw std::bad_alloc();
  return PoolBlock(static_cast<std::byte*>(block));
}

}  // namespace carousix
