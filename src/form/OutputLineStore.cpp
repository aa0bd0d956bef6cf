#include "form/OutputLineStore.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace corvane {

COutputLineStore::Block& COutputLineStore::RoomFor(std::size_t size) {
    if (!m_blocks.empty()) {
        Block& last = m_blocks.back();
        if (last.capacity - last.used >= size) return last;
    }
    // A line longer than a block gets a block of its own size.
    Block block;
    block.capacity = size > kBlockBytes ? size : kBlockBytes;
    block.bytes = std::make_unique<char[]>(block.capacity);
    m_blocks.push_back(std::move(block));
    return m_blocks.back();
}

void COutputLineStore::Add(std::string_view text) {
    // A record holds 32-bit sizes; no line of the program comes near 4 GiB.
    const std::size_t size =
        std::min<std::size_t>(text.size(), std::numeric_limits<std::uint32_t>::max());
    Block& block = RoomFor(size);
    if (size > 0) std::memcpy(block.bytes.get() + block.used, text.data(), size);
    m_spans.push_back({static_cast<std::uint32_t>(m_nFirstBlock + m_blocks.size() - 1),
                       static_cast<std::uint32_t>(block.used), static_cast<std::uint32_t>(size)});
    block.used += size;
}

std::string_view COutputLineStore::At(std::size_t index) const {
    const Span& span = m_spans[index];
    return {m_blocks[span.block - m_nFirstBlock].bytes.get() + span.offset, span.size};
}

void COutputLineStore::DropFront(std::size_t count) {
    if (count >= m_spans.size()) {
        Clear();
        return;
    }
    m_spans.erase(m_spans.begin(), m_spans.begin() + static_cast<std::ptrdiff_t>(count));
    // The blocks before the one that holds the oldest line left have no line now.
    while (m_nFirstBlock < m_spans.front().block) {
        m_blocks.pop_front();
        ++m_nFirstBlock;
    }
}

void COutputLineStore::Clear() {
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_nFirstBlock = 0;
    m_spans.clear();
    m_spans.shrink_to_fit();
}

std::size_t COutputLineStore::BytesHeld() const {
    std::size_t bytes = m_blocks.size() * sizeof(Block) + m_spans.size() * sizeof(Span);
    for (const Block& block : m_blocks) bytes += block.capacity;
    return bytes;
}

}  // namespace corvane
