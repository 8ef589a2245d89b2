// The growable array on which the HTML side keeps its fonts, links and
// images. Every slot of the array is a constructed element: slots are
// default-constructed when an array is made and push() assigns into the next
// free one, so T needs a default constructor, an assignment that releases
// what the target held, and a destructor. Capacities run 2, 4, 8, ...
// Element access is not range-checked; callers stay below size().
#pragma once

template <class T> class GVector {
public:
    GVector() : capacity(0), last(nullptr), first(nullptr) {}
    virtual ~GVector() { delete[] first; }

    GVector(const GVector&) = delete;
    GVector& operator=(const GVector&) = delete;

    void push(const T& x) {
        if (!first || capacity <= size())
            grow();
        *last = x;
        ++last;
    }

    int size() const { return first ? static_cast<int>(last - first) : 0; }
    int getCapacity() const { return capacity; }
    T* begin() const { return first; }
    T* end() const { return last; }
    T& operator[](int i) const { return first[i]; }

private:
    // A new array of default-constructed slots receives the used elements by
    // assignment; every slot of the old array is then destroyed.
    void grow() {
        int used = size();
        int newCapacity = capacity == 0 ? 2 : capacity * 2;
        T* grown = new T[newCapacity];
        for (int i = 0; i < used; ++i)
            grown[i] = first[i];
        delete[] first;
        first = grown;
        last = grown + used;
        capacity = newCapacity;
    }

    int capacity;
    T* last;
    T* first;
};
