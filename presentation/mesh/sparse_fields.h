#pragma once
// Fields that most components leave at their defaults, kept off the component until they are written.
//
// CSparseList: a designer-set list that takes one pointer until its first element arrives; then it holds a
// std::vector of its own for the rest of its life (a list emptied later keeps it, so that a list being walked is
// never freed under the walker). Scenes see a plain list.
//
// CHeapRecord: a record kept on the heap from its first write; until then it reads as a fresh record.

#include "platform/value.h"

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

/// A record kept on the heap from its first write; until then it reads as a fresh record (and holds none). Copies
/// copy the record.
template <class T> class CHeapRecord {
public:
    CHeapRecord() = default;
    CHeapRecord(const CHeapRecord& other) { *this = other; }
    CHeapRecord& operator=(const CHeapRecord& other) {
        if (this != &other) m_Record = other.m_Record ? std::make_unique<T>(*other.m_Record) : nullptr;
        return *this;
    }
    CHeapRecord(CHeapRecord&&) noexcept = default;
    CHeapRecord& operator=(CHeapRecord&&) noexcept = default;

    /// The record, made on first use.
    T& get() {
        if (!m_Record) m_Record = std::make_unique<T>();
        return *m_Record;
    }
    /// The record, or a fresh one when it was never made.
    const T& view() const { return m_Record ? *m_Record : Fresh(); }
    /// The record, or nullptr when it was never made.
    const T* find() const noexcept { return m_Record.get(); }
    T* find() noexcept { return m_Record.get(); }
    bool made() const noexcept { return m_Record != nullptr; }

private:
    static const T& Fresh() {
        static const T fresh;
        return fresh;
    }
    std::unique_ptr<T> m_Record;
};

template <class T> class CSparseList {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    CSparseList() = default;
    CSparseList(std::initializer_list<T> elements) { *this = elements; }
    CSparseList(const CSparseList& other) { *this = other; }
    CSparseList(CSparseList&&) noexcept = default;
    CSparseList& operator=(const CSparseList& other) {
        if (this != &other) Assign(other.view());
        return *this;
    }
    CSparseList& operator=(CSparseList&&) noexcept = default;
    CSparseList& operator=(const std::vector<T>& elements) {
        Assign(elements);
        return *this;
    }
    CSparseList& operator=(std::vector<T>&& elements) {
        if (m_List || !elements.empty()) list() = std::move(elements);
        return *this;
    }
    CSparseList& operator=(std::initializer_list<T> elements) {
        if (m_List || elements.size() != 0) list().assign(elements);
        return *this;
    }

    /// The list, made on first use.
    std::vector<T>& list() {
        if (!m_List) m_List = std::make_unique<std::vector<T>>();
        return *m_List;
    }
    /// The list, or an empty one when none was made.
    const std::vector<T>& view() const { return m_List ? *m_List : Empty(); }
    /// The list, or nullptr when none was made.
    std::vector<T>* find() noexcept { return m_List.get(); }
    bool made() const noexcept { return m_List != nullptr; }

    /// Where a std::vector is asked for: the list, made on first use.
    operator std::vector<T>&() { return list(); }
    operator const std::vector<T>&() const { return view(); }

    size_t size() const noexcept { return m_List ? m_List->size() : 0; }
    bool empty() const noexcept { return !m_List || m_List->empty(); }
    T& operator[](size_t i) { return (*m_List)[i]; }
    const T& operator[](size_t i) const { return (*m_List)[i]; }
    T& at(size_t i) {
        if (!m_List) throw std::out_of_range("CSparseList::at: the list is empty");
        return m_List->at(i);
    }
    const T& at(size_t i) const { return view().at(i); }
    T& front() { return (*m_List).front(); }
    const T& front() const { return (*m_List).front(); }
    T& back() { return (*m_List).back(); }
    const T& back() const { return (*m_List).back(); }
    iterator begin() noexcept { return m_List ? m_List->data() : nullptr; }
    iterator end() noexcept { return m_List ? m_List->data() + m_List->size() : nullptr; }
    const_iterator begin() const noexcept { return m_List ? m_List->data() : nullptr; }
    const_iterator end() const noexcept { return m_List ? m_List->data() + m_List->size() : nullptr; }
    void push_back(const T& element) { list().push_back(element); }
    void push_back(T&& element) { list().push_back(std::move(element)); }
    template <class... A> T& emplace_back(A&&... args) { return list().emplace_back(std::forward<A>(args)...); }
    void clear() noexcept {
        if (m_List) m_List->clear();
    }

    friend bool operator==(const CSparseList& a, const CSparseList& b) { return a.view() == b.view(); }

private:
    static const std::vector<T>& Empty() {
        static const std::vector<T> none;
        return none;
    }
    void Assign(const std::vector<T>& elements) {
        if (m_List || !elements.empty()) list() = elements;
    }

    std::unique_ptr<std::vector<T>> m_List;
};

namespace platform {

/// A sparse list loads, saves and copies as the std::vector it stands for; an empty list loaded or copied into one
/// never made leaves it unmade.
template <class T> struct Codec<CSparseList<T>> {
    static constexpr bool supported = Codec<std::vector<T>>::supported;
    static void Load(CSparseList<T>& v, const Json& j, LoadContext& ctx) {
        if (!v.made() && (!j.is_array() || j.empty())) {
            std::vector<T> none;
            Codec<std::vector<T>>::Load(none, j, ctx); // the same fault for a value that is not a list
            return;
        }
        Codec<std::vector<T>>::Load(v.list(), j, ctx);
    }
    static Json Save(const CSparseList<T>& v, SaveContext& ctx) { return Codec<std::vector<T>>::Save(v.view(), ctx); }
    static void Copy(CSparseList<T>& target, const CSparseList<T>& source, CopyContext& ctx) {
        if (!target.made() && source.empty()) return;
        CopyValue(target.list(), source.view(), ctx);
    }
};

} // namespace platform
