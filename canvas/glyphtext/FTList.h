/*
 * Stores copies of items in separately allocated nodes chained from a sentinel that lives inside
 * the list object. m_tail points at the last node, or at the sentinel when the list is empty, so
 * push_back appends in constant time without a special case. Iteration starts after the sentinel
 * and ends at null.
 */
#pragma once

#include <cstddef>

// Append-only singly linked list. Elements never move, so their addresses
// stay valid until the list goes.
template <typename T>
class FTList {
public:
    typedef T value_type;
    typedef std::size_t size_type;

    FTList() : m_tail(&m_head) {}
    ~FTList() {
        Node* n = m_head.next;
        while (n) {
            Node* next = n->next;
            delete n;
            n = next;
        }
    }
    FTList(const FTList&) = delete;
    FTList& operator=(const FTList&) = delete;

    void push_back(const T& item) {
        Node* n = new Node(item);
        m_tail->next = n;
        m_tail = n;
        ++m_size;
    }

    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // front and back need a non-empty list: the sentinel's payload is no element.
    T& front() { return m_head.next->payload; }
    T& back() { return m_tail->payload; }

    class iterator {
    public:
        explicit iterator(void* n) : m_node(n) {}
        T& operator*() const { return static_cast<Node*>(m_node)->payload; }
        T* operator->() const { return &static_cast<Node*>(m_node)->payload; }
        iterator& operator++() {
            m_node = static_cast<Node*>(m_node)->next;
            return *this;
        }
        bool operator==(const iterator& o) const { return m_node == o.m_node; }
        bool operator!=(const iterator& o) const { return m_node != o.m_node; }

    private:
        // Untyped because Node is declared further down in the class.
        void* m_node;
    };

    iterator begin() { return iterator(m_head.next); }
    iterator end() { return iterator(nullptr); }

private:
    struct Node {
        Node() = default;
        explicit Node(const T& p) : payload(p) {}
        // The sentinel holds a payload too, so T must be default-constructible.
        T payload{};
        Node* next = nullptr;
    };

    Node m_head;  // sentinel
    Node* m_tail;
    size_type m_size = 0;
};
