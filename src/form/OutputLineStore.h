#pragma once
// The texts of the output list, packed: each line's UTF-8 bytes in large shared blocks and a
// small record of where it lies, so a line costs its own bytes and twelve more, not the heap
// block and header of a string of its own. Adding never moves what is stored, so one more
// line costs the same at any length; the oldest lines can be let go from the front, and their
// blocks with them.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

namespace corvane {

class COutputLineStore {
  public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    void Add(std::string_view text);
    std::string_view At(std::size_t index) const;
    std::size_t Size() const { return m_spans.size(); }
    // Lets go of the oldest count lines (all, if there are fewer).
    void DropFront(std::size_t count);
    void Clear();
    // The heap the store holds: its blocks and its records.
    std::size_t BytesHeld() const;

  private:
    struct Span {
        std::uint32_t block;  // counted from the first block ever made since the last Clear
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    Block& RoomFor(std::size_t size);

    std::deque<Block> m_blocks;
    std::uint32_t m_nFirstBlock = 0;  // the number of m_blocks.front()
    std::deque<Span> m_spans;
};

}  // namespace corvane
