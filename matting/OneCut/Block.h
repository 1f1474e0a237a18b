#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

// Allocators of the max-flow graph. Both report an allocation failure to the
// optional error function and then throw std::bad_alloc.

namespace graphdetail {

inline void failAllocation(void (*errorFunction)(const char*))
{
    if (errorFunction)
        errorFunction("Not enough memory!");
    throw std::bad_alloc();
}

}  // namespace graphdetail

// A growable list of plain values, handed out in runs of a requested length
// from a chain of fixed-size blocks. Reset keeps the blocks for reuse.
template <class Type>
class Block {
public:
    explicit Block(int size, void (*errorFunction)(const char*) = nullptr)
        : m_first(nullptr), m_last(nullptr), m_blockSize(size > 0 ? size : 1),
          m_errorFunction(errorFunction), m_scanBlock(nullptr), m_scanCurrent(nullptr)
    {
    }

    ~Block()
    {
        while (m_first) {
            BlockHeader* next = m_first->next;
            std::free(m_first);
            m_first = next;
        }
    }

    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    // Room for num consecutive values.
    Type* New(int num = 1)
    {
        if (num <= 0)
            num = 1;
        if (!m_last || m_last->current + num > m_last->end) {
            // Move on to a block kept by Reset when it has room.
            if (m_last && m_last->next && m_last->next->capacity >= num) {
                m_last = m_last->next;
            } else {
                const int capacity = num > m_blockSize ? num : m_blockSize;
                void* memory = std::malloc(sizeof(BlockHeader) + sizeof(Type) * static_cast<size_t>(capacity));
                if (!memory)
                    graphdetail::failAllocation(m_errorFunction);
                BlockHeader* block = static_cast<BlockHeader*>(memory);
                block->capacity = capacity;
                block->current = block->data();
                block->end = block->data() + capacity;
                if (m_last) {
                    block->next = m_last->next;
                    m_last->next = block;
                } else {
                    block->next = m_first;
                    m_first = block;
                }
                m_last = block;
            }
        }
        Type* run = m_last->current;
        m_last->current += num;
        return run;
    }

    // Iteration over every value handed out, in order; null at the end.
    Type* ScanFirst()
    {
        m_scanBlock = m_first;
        m_scanCurrent = m_first ? m_first->data() : nullptr;
        return ScanNext();
    }

    Type* ScanNext()
    {
        while (m_scanBlock) {
            if (m_scanCurrent < m_scanBlock->current)
                return m_scanCurrent++;
            m_scanBlock = m_scanBlock->next;
            if (m_scanBlock)
                m_scanCurrent = m_scanBlock->data();
        }
        return nullptr;
    }

    // Empties the list; the blocks stay allocated.
    void Reset()
    {
        for (BlockHeader* b = m_first; b; b = b->next)
            b->current = b->data();
        m_last = m_first;
    }

private:
    struct BlockHeader {
        Type* current;
        Type* end;
        BlockHeader* next;
        int capacity;
        Type* data() { return reinterpret_cast<Type*>(this + 1); }
    };

    BlockHeader* m_first;
    BlockHeader* m_last;  // block being filled
    int m_blockSize;
    void (*m_errorFunction)(const char*);
    BlockHeader* m_scanBlock;
    Type* m_scanCurrent;
};

// A pool of fixed-size entries allocated in blocks; freed entries are kept on
// a free list for reuse. Destroying the pool frees every block.
template <class Type>
class DBlock {
public:
    explicit DBlock(int size, void (*errorFunction)(const char*) = nullptr)
        : m_firstBlock(nullptr), m_firstFree(nullptr), m_blockSize(size > 0 ? size : 1),
          m_errorFunction(errorFunction)
    {
    }

    ~DBlock()
    {
        while (m_firstBlock) {
            BlockHeader* next = m_firstBlock->next;
            std::free(m_firstBlock);
            m_firstBlock = next;
        }
    }

    DBlock(const DBlock&) = delete;
    DBlock& operator=(const DBlock&) = delete;

    Type* New()
    {
        if (!m_firstFree) {
            void* memory = std::malloc(sizeof(BlockHeader) + sizeof(Item) * static_cast<size_t>(m_blockSize));
            if (!memory)
                graphdetail::failAllocation(m_errorFunction);
            BlockHeader* block = static_cast<BlockHeader*>(memory);
            block->next = m_firstBlock;
            m_firstBlock = block;
            Item* items = block->items();
            for (int k = 0; k < m_blockSize - 1; ++k)
                items[k].nextFree = &items[k + 1];
            items[m_blockSize - 1].nextFree = nullptr;
            m_firstFree = items;
        }
        Item* item = m_firstFree;
        m_firstFree = item->nextFree;
        return &item->value;
    }

    void Delete(Type* entry)
    {
        Item* item = reinterpret_cast<Item*>(entry);
        item->nextFree = m_firstFree;
        m_firstFree = item;
    }

private:
    union Item {
        Type value;
        Item* nextFree;
    };
    struct BlockHeader {
        BlockHeader* next;
        Item* items() { return reinterpret_cast<Item*>(this + 1); }
    };

    BlockHeader* m_firstBlock;
    Item* m_firstFree;
    int m_blockSize;
    void (*m_errorFunction)(const char*);
};
