/*
 * Holds values in one heap block that it owns and replaces when an append or a reserve needs more
 * room. Pointers and iterators taken earlier are therefore dead after a growth, a clear or an
 * assignment. Indexing and iteration work on the block directly, without a range check.
 */
#pragma once

#include <cstddef>

// Growable array of plain values (glyph pointers, texture names, points).
// Grows to 256 elements first, then doubles.
template <typename T>
class FTVector {
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef std::size_t size_type;

    FTVector() = default;
    ~FTVector() { delete[] m_items; }

    FTVector(const FTVector& other) { *this = other; }
    FTVector& operator=(const FTVector& other) {
        // The old block is freed first, so self-assignment has to return here or the source would
        // be gone.
        if (this == &other) return *this;
        clear();
        reserve(other.m_size);
        for (size_type i = 0; i < other.m_size; ++i) m_items[i] = other.m_items[i];
        m_size = other.m_size;
        return *this;
    }

    void push_back(const T& x) {
        if (m_size == m_capacity) expand();
        m_items[m_size++] = x;
    }

    void reserve(size_type n) {
        if (n > m_capacity) expand(n);
    }

    // Frees the storage.
    void clear() {
        delete[] m_items;
        m_items = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    size_type size() const { return m_size; }
    size_type capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }

    T& operator[](size_type i) { return m_items[i]; }
    const T& operator[](size_type i) const { return m_items[i]; }

    iterator begin() { return m_items; }
    iterator end() { return m_items + m_size; }
    const_iterator begin() const { return m_items; }
    const_iterator end() const { return m_items + m_size; }

private:
    void expand(size_type needed = 0) {
        // Capacity starts at 256 and doubles until it covers the request: reserve(300) on an empty
        // vector goes 256, 512. push_back passes no request and takes a single step.
        size_type capacity = m_capacity == 0 ? 256 : m_capacity * 2;
        while (capacity < needed) capacity *= 2;
        T* items = new T[capacity];
        for (size_type i = 0; i < m_size; ++i) items[i] = m_items[i];
        delete[] m_items;
        m_items = items;
        m_capacity = capacity;
    }

    T* m_items = nullptr;
    size_type m_size = 0;
    size_type m_capacity = 0;
};
