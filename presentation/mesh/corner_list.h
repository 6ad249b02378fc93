/*
 * Keeps a list in one of two places and lets the capacity alone tell which: at kInline the
 * elements lie in the object, above it in a heap block the list owns. Elements are reached through
 * data(), which asks OnHeap() on each call, so a pointer or iterator taken earlier goes stale once
 * the list grows or is moved from. Copies and assignments run through Assign, moves through Take
 * and growth through Reserve. The codec at the end carries the list through loading and saving in
 * the form of a std::vector.
 */
#pragma once
// CCornerList: the corners or UVs of one quad or triangle. Up to four elements live inside the list itself, so a
// quad costs no allocation of its own; a longer list (a scene may load one) moves to the heap. It reads like the
// std::vector it stands for, and scenes see a plain list.

#include "platform/value.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

template <class T> class CCornerList {
    // Take moves the inline elements with memcpy, and no destructor runs on them when the size
    // shrinks or the union switches to the heap pointer; trivially copyable types allow that. `new
    // T[]` in Reserve needs the default constructor.
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>,
                  "the elements are copied as bytes");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    static constexpr uint32_t kInline = 4;

    // An empty body rather than `= default`, which the union would make deleted for a T with a
    // non-trivial default constructor. The inline elements stay unset until something writes them.
    CCornerList() noexcept {}
    CCornerList(std::initializer_list<T> elements) { Assign(elements.begin(), elements.size()); }
    CCornerList(const std::vector<T>& elements) { Assign(elements.data(), elements.size()); }
    CCornerList(const CCornerList& other) { Assign(other.data(), other.size()); }
    CCornerList(CCornerList&& other) noexcept { Take(other); }
    ~CCornerList() { Free(); }
    CCornerList& operator=(const CCornerList& other) {
        if (this != &other) Assign(other.data(), other.size());
        return *this;
    }
    CCornerList& operator=(CCornerList&& other) noexcept {
        // A self-move would otherwise free the block and then take the freed pointer.
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    CCornerList& operator=(const std::vector<T>& elements) {
        Assign(elements.data(), elements.size());
        return *this;
    }
    CCornerList& operator=(std::initializer_list<T> elements) {
        Assign(elements.begin(), elements.size());
        return *this;
    }
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    size_t size() const noexcept { return m_Size; }
    bool empty() const noexcept { return m_Size == 0; }
    T* data() noexcept { return OnHeap() ? m_Heap : m_Inline; }
    const T* data() const noexcept { return OnHeap() ? m_Heap : m_Inline; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + m_Size; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + m_Size; }
    T& operator[](size_t i) noexcept { return data()[i]; }
    const T& operator[](size_t i) const noexcept { return data()[i]; }
    T& at(size_t i) {
        Check(i);
        return data()[i];
    }
    const T& at(size_t i) const {
        Check(i);
        return data()[i];
    }
    T& front() noexcept { return data()[0]; }
    const T& front() const noexcept { return data()[0]; }
    T& back() noexcept { return data()[m_Size - 1]; }
    const T& back() const noexcept { return data()[m_Size - 1]; }

    void assign(size_t count, const T& value) {
        Reserve(count);
        std::fill_n(data(), count, value);
        m_Size = static_cast<uint32_t>(count);
    }
    void resize(size_t count, const T& value = T()) {
        Reserve(count);
        if (count > m_Size) std::fill_n(data() + m_Size, count - m_Size, value);
        m_Size = static_cast<uint32_t>(count);
    }
    void push_back(const T& value) {
        const T copy = value; // `value` may lie in the list
        Reserve(static_cast<size_t>(m_Size) + 1);
        data()[m_Size++] = copy;
    }
    // Keeps the storage, so a list on the heap stays there and refills without an allocation.
    void clear() noexcept { m_Size = 0; }

    friend bool operator==(const CCornerList& a, const CCornerList& b) { return Same(a, b.data(), b.size()); }
    friend bool operator==(const CCornerList& a, const std::vector<T>& b) { return Same(a, b.data(), b.size()); }

private:
    bool OnHeap() const noexcept { return m_Capacity > kInline; }
    static bool Same(const CCornerList& a, const T* b, size_t size) {
        return a.size() == size && std::equal(a.begin(), a.end(), b);
    }
    void Check(size_t i) const {
        if (i >= m_Size) throw std::out_of_range("CCornerList::at: index " + std::to_string(i) + " past the end");
    }
    void Free() noexcept {
        if (OnHeap()) delete[] m_Heap;
        m_Capacity = kInline;
        m_Size = 0;
    }
    // Expects this list to own no heap block, as its pointer is overwritten without a delete.
    // `other` ends empty and inline, so its destructor leaves the block to the new owner.
    void Take(CCornerList& other) noexcept {
        m_Size = other.m_Size;
        m_Capacity = other.m_Capacity;
        if (other.OnHeap())
            m_Heap = other.m_Heap;
        else
            std::memcpy(m_Inline, other.m_Inline, sizeof(m_Inline));
        other.m_Capacity = kInline;
        other.m_Size = 0;
    }
    /// Room for `count` elements, keeping the ones held.
    void Reserve(size_t count) {
        if (count <= m_Capacity) return;
        if (count > UINT32_MAX) throw std::length_error("CCornerList: too many elements");
        // Doubling keeps repeated push_back cheap: a fifth element takes the capacity from 4 to 8,
        // a ninth to 16.
        const size_t capacity = std::max<size_t>(count, 2 * static_cast<size_t>(m_Capacity));
        T* grown = new T[capacity];
        std::copy_n(data(), m_Size, grown);
        if (OnHeap()) delete[] m_Heap;
        // The old elements are copied out before this, since the pointer shares its bytes with the
        // inline ones. The capacity follows last, as OnHeap() reads it.
        m_Heap = grown;
        m_Capacity = static_cast<uint32_t>(std::min<size_t>(capacity, UINT32_MAX));
    }
    void Assign(const T* elements, size_t count) {
        if (count > m_Capacity) {
            // Free sets the size to 0, so Reserve copies none of the elements about to be
            // replaced.
            Free();
            Reserve(count);
        }
        std::copy_n(elements, count, data());
        m_Size = static_cast<uint32_t>(count);
    }

    uint32_t m_Size = 0;
    uint32_t m_Capacity = kInline;
    union {
        T m_Inline[kInline];
        T* m_Heap;
    };
};

namespace platform {

/// Loads, saves and copies as the std::vector the list stands for.
template <class T> struct Codec<CCornerList<T>> {
    static constexpr bool supported = Codec<std::vector<T>>::supported;
    static void Load(CCornerList<T>& v, const Json& j, LoadContext& ctx) {
        std::vector<T> loaded;
        // `loaded` starts empty, so the elements `v` held before have no part in the result.
        Codec<std::vector<T>>::Load(loaded, j, ctx);
        v = loaded;
    }
    static Json Save(const CCornerList<T>& v, SaveContext& ctx) {
        Json out = Json::array();
        for (const T& e : v)
            out.push_back(Codec<T>::Save(e, ctx));
        return out;
    }
    static void Copy(CCornerList<T>& target, const CCornerList<T>& source, CopyContext&) { target = source; }
};

} // namespace platform
