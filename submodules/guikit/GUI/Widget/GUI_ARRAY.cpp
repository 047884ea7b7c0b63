// Arrays of kit-heap items: a heap block holding the item handles.

#include "GUI_ARRAY.h"
#include "WM.h"

#include <cstring>

namespace {

// Keeps a list of separately allocated items as one heap block of their handles. No count is
// stored: the length is the block's size divided by the handle size, so inserting and deleting
// resize the block and shift handles, while the items stay untouched. The block's type tag tells
// arrays from other handles.
constexpr int kEntrySize = static_cast<int>(sizeof(GUI_HMEM));

// Null means the handle is not an array. Fetch the pointer again after anything that allocates or
// resizes.
GUI_HMEM* entries(GUI_ARRAY h) {
    if (GUI_ALLOC__GetType(h) != GUI_ALLOC_TYPE_ARRAY) {
        return nullptr;
    }
    return static_cast<GUI_HMEM*>(GUI_ALLOC_LockH(h));
}

unsigned count(GUI_ARRAY h) {
    return entries(h) != nullptr ? static_cast<unsigned>(GUI_ALLOC_GetSize(h) / kEntrySize) : 0;
}

GUI_HMEM copyOf(const void* p, int Size) {
    GUI_HMEM hItem = GUI_ALLOC_AllocZero(Size < 0 ? 0 : Size);
    if (hItem != 0 && p != nullptr && Size > 0) {
        std::memcpy(GUI_ALLOC_LockH(hItem), p, static_cast<size_t>(Size));
    }
    return hItem;
}

} // namespace

GUI_ARRAY GUI_ARRAY_Create(void) {
    GUI_LockGuard lock;
    return GUI_ALLOC__AllocTyped(0, GUI_ALLOC_TYPE_ARRAY);
}

void* GUI_ARRAY_InsertItem(GUI_ARRAY hArray, unsigned Index, int Size) {
    GUI_LockGuard lock;
    unsigned n = count(hArray);
    // A count of 0 also fits a valid empty array, so the handle is tested through entries.
    if (entries(hArray) == nullptr || Size < 0) {
        return nullptr;
    }
    Index = Index > n ? n : Index;
    // Allocated before the array grows, so that either failure leaves the array as it was.
    GUI_HMEM hItem = copyOf(nullptr, Size);
    if (hItem == 0) {
        return nullptr;
    }
    if (GUI_ALLOC_Realloc(hArray, static_cast<I32>((n + 1) * kEntrySize)) == 0) {
        GUI_ALLOC_Free(hItem);
        return nullptr;
    }
    GUI_HMEM* a = entries(hArray);
    // With 4 items and Index 1, the handles 1..3 move to 2..4.
    std::memmove(a + Index + 1, a + Index, (n - Index) * sizeof(GUI_HMEM));
    a[Index] = hItem;
    return GUI_ALLOC_LockH(hItem);
}

int GUI_ARRAY_AddItem(GUI_ARRAY hArray, const void* pNew, int Size) {
    GUI_LockGuard lock;
    void* p = GUI_ARRAY_InsertItem(hArray, count(hArray), Size);
    if (p == nullptr) {
        return 1;
    }
    if (pNew != nullptr && Size > 0) {
        std::memcpy(p, pNew, static_cast<size_t>(Size));
    }
    return 0;
}

int GUI_ARRAY_SetItem(GUI_ARRAY hArray, unsigned Index, const void* pData, int Size) {
    GUI_LockGuard lock;
    if (Index >= count(hArray)) {
        return 1;
    }
    // The copy is made before the old item is freed, so a failed allocation keeps the old one.
    GUI_HMEM hItem = copyOf(pData, Size);
    if (hItem == 0) {
        return 1;
    }
    GUI_HMEM* a = entries(hArray);
    GUI_ALLOC_Free(a[Index]);
    a[Index] = hItem;
    return 0;
}

void GUI_ARRAY_DeleteItem(GUI_ARRAY hArray, unsigned Index) {
    GUI_LockGuard lock;
    unsigned n = count(hArray);
    if (Index >= n) {
        return;
    }
    GUI_HMEM* a = entries(hArray);
    GUI_ALLOC_Free(a[Index]);
    // With 4 items and Index 1, handles 2 and 3 move to 1 and 2; this must precede the shrink,
    // which cuts off the last entry.
    std::memmove(a + Index, a + Index + 1, (n - Index - 1) * sizeof(GUI_HMEM));
    GUI_ALLOC_Realloc(hArray, static_cast<I32>((n - 1) * kEntrySize));
}

void GUI_ARRAY_DeleteAllItems(GUI_ARRAY hArray) {
    GUI_LockGuard lock;
    unsigned n = count(hArray);
    GUI_HMEM* a = entries(hArray);
    for (unsigned i = 0; i < n; i++) {
        GUI_ALLOC_Free(a[i]);
    }
    // Shrinks the block to nothing but keeps the handle, so the array can be filled again.
    if (a != nullptr) {
        GUI_ALLOC_Realloc(hArray, 0);
    }
}

unsigned GUI_ARRAY_GetNumItems(GUI_ARRAY hArray) {
    GUI_LockGuard lock;
    return count(hArray);
}

void* GUI_ARRAY_GetpItemLocked(GUI_ARRAY hArray, unsigned Index) {
    GUI_LockGuard lock;
    if (Index >= count(hArray)) {
        return nullptr;
    }
    return GUI_ALLOC_LockH(entries(hArray)[Index]);
}

void GUI_ARRAY_Delete(GUI_ARRAY hArray) {
    GUI_LockGuard lock;
    if (entries(hArray) == nullptr) {
        return;
    }
    // Items go first, since their handles are stored in the block freed next.
    GUI_ARRAY_DeleteAllItems(hArray);
    GUI_ALLOC_Free(hArray);
}
