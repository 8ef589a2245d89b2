// The growable array on which the HTML side keeps its fonts, links and
// images. Every slot of the array is a constructed element: slots are
// default-constructed when an array is made and push() assigns into the next
// free one, so T needs a default constructor, an assignment that releases
// what the target held, and a destructor. Growing moves the elements into the
// new array. Capacities run 2, 4, 8, ... The vector owns its array, and
// destroying it destroys every slot, used or free. Element access is not
// range-checked; callers stay below size().
#pragma once

#include <memory>
#include <utility>

template <class T> class GVector {
public:
    GVector() : capacity(0), last(nullptr) {}
    virtual ~GVector() = default;

    GVector(const GVector&) = delete;
    GVector& operator=(const GVector&) = delete;

    void push(const T& x) {
        if (!first || capacity <= size())
            grow();
        *last = x;
        ++last;
    }
    void push(T&& x) {
        if (!first || capacity <= size())
            grow();
        *last = std::move(x);
        ++last;
    }

    int size() const { return first ? static_cast<int>(last - first.get()) : 0; }
    int getCapacity() const { return capacity; }
    T* begin() const { return first.get(); }
    T* end() const { return last; }
    T& operator[](int i) const { return first[i]; }

private:
    // A new array of default-constructed slots receives the used elements by
    // move; every slot of the old array is then destroyed.
    void grow() {
        int used = size();
        int newCapacity = capacity == 0 ? 2 : capacity * 2;
        std::unique_ptr<T[]> grown(new T[newCapacity]);
        for (int i = 0; i < used; ++i)
            grown[i] = std::move(first[i]);
        first = std::move(grown);
        last = first.get() + used;
        capacity = newCapacity;
    }

    int capacity;
    T* last;
    std::unique_ptr<T[]> first;
};
