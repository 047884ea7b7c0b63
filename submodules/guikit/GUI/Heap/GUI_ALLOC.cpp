// The kit heap: a handle table at the start of the assigned block, then an
// arena of blocks with 16-byte headers, first fit, neighbours merged on free.

#include "GUI_ALLOC.h"
#include "GUI_X.h"
#include "WM.h"

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Only payloads are poisoned, because the arena walk reads the header of each block, free ones
// included.
#define GUI_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define GUI_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define GUI_POISON(p, n) ((void)(p), (void)(n))
#define GUI_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr U32 kAlign = 16;          // block and header alignment
constexpr U32 kMinEntries = 16;     // smallest handle table (ours)
constexpr U32 kMaxEntries = 0xFFFF; // the index must fit the low 16 bits of a handle
constexpr U32 kIndexBits = 16;
constexpr U32 kIndexMask = 0xFFFF;
// Generation 0x7FFF shifted up by 16 still leaves the sign bit clear, so the handle stays above 0.
constexpr U16 kMaxGeneration = 0x7FFF; // keeps handles positive; a slot is retired after it
constexpr I32 kNone = -1;

// Blocks lie back to back and their sizes add up to ArenaSize, so adding Size leads to the next
// header and subtracting PrevSize to the one before. Whoever changes a Size must also update
// PrevSize in the block that follows, or merging on free lands on a wrong header.
struct Header {
    U32 Size;     // whole block including this header
    U32 PrevSize; // size of the block before, 0 for the first
    U32 Used;
    U32 Pad;
};
static_assert(sizeof(Header) == kAlign);

enum : U8 { kSlotFree = 0, kSlotUsed = 1, kSlotDead = 2 };

// One slot of the handle table. Gen and State decide whether a handle is still valid. NextFree
// links the slot into the free queue and means nothing while the slot is in use.
struct Entry {
    U32 Offset; // of the payload from the arena start
    I32 Size;   // requested bytes
    U16 Gen;
    U8 Type;
    U8 State;
    I32 NextFree;
};

struct Heap {
    U8* pBlock = nullptr;
    U32 BlockSize = 0;
    Entry* aEntry = nullptr;
    U32 NumEntries = 0;
    U8* pArena = nullptr;
    U32 ArenaSize = 0;
    I32 FreeHead = kNone; // least recently freed first
    I32 FreeTail = kNone;
    U32 AvBlockSize = GUI_ALLOC_DEFAULT_BLOCK_SIZE;
    bool Warned = false;
};

Heap& heap() {
    static Heap s;
    return s;
}

alignas(kAlign) U8 s_aDefaultHeap[GUI_ALLOC_DEFAULT_HEAP_SIZE];

// Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32. The mask works because kAlign is
// a power of two.
U32 alignUp(U32 v) { return (v + kAlign - 1) & ~(kAlign - 1); }

Header* headerAt(U32 offset) { return reinterpret_cast<Header*>(heap().pArena + offset); }

// Appends at the tail while popFree takes from the head, so a freed slot waits behind all slots
// that were already free.
void pushFree(I32 index) {
    Heap& h = heap();
    h.aEntry[index].NextFree = kNone;
    if (h.FreeTail == kNone) {
        h.FreeHead = index;
    } else {
        h.aEntry[h.FreeTail].NextFree = index;
    }
    h.FreeTail = index;
}

I32 popFree() {
    Heap& h = heap();
    I32 index = h.FreeHead;
    if (index != kNone) {
        h.FreeHead = h.aEntry[index].NextFree;
        if (h.FreeHead == kNone) {
            h.FreeTail = kNone;
        }
    }
    return index;
}

// Slot of a valid handle, or null.
Entry* entryOf(GUI_HMEM hMem, U8 State = kSlotUsed) {
    Heap& h = heap();
    if (hMem <= 0 || h.aEntry == nullptr) {
        return nullptr;
    }
    // The low half holds index + 1. If it is 0, the subtraction wraps to 0xFFFFFFFF and the range
    // check below rejects the handle.
    U32 index = (static_cast<U32>(hMem) & kIndexMask) - 1;
    U16 gen = static_cast<U16>(static_cast<U32>(hMem) >> kIndexBits);
    if (index >= h.NumEntries) {
        return nullptr;
    }
    Entry* e = &h.aEntry[index];
    return (e->State == State && e->Gen == gen) ? e : nullptr;
}

// Both exhaustion messages share one flag, so only the first is reported until a heap is assigned
// again.
void warnOnce(const char* s) {
    Heap& h = heap();
    if (!h.Warned) {
        h.Warned = true;
        GUI_X_Warn(s);
    }
}

// First fit in the arena; returns the payload offset or kNone.
I32 arenaAlloc(U32 payload) {
    Heap& h = heap();
    // A payload of 20 needs 32 + 16 = 48 bytes, and a payload of 0 still takes a header. allocate
    // and GUI_ALLOC_Realloc reject negative sizes, so this sum can't wrap.
    U32 need = alignUp(payload) + static_cast<U32>(sizeof(Header));
    for (U32 off = 0; off < h.ArenaSize; off += headerAt(off)->Size) {
        Header* b = headerAt(off);
        if (b->Used || b->Size < need) {
            continue;
        }
        U32 rest = b->Size - need;
        // Split only if the rest can hold a header and 16 payload bytes. With need 48, a free
        // block of 96 leaves a new free block of 48, while one of 64 is handed out whole because
        // 16 bytes are too few.
        if (rest >= sizeof(Header) + kAlign) {
            U32 nextOff = off + need;
            // This spot was payload of a free block until now, so it must be unpoisoned before the
            // new header is written.
            GUI_UNPOISON(h.pArena + nextOff, sizeof(Header));
            Header* n = headerAt(nextOff);
            n->Size = rest;
            n->PrevSize = need;
            n->Used = 0;
            if (nextOff + rest < h.ArenaSize) {
                headerAt(nextOff + rest)->PrevSize = rest;
            }
            b->Size = need;
        }
        b->Used = 1;
        GUI_UNPOISON(h.pArena + off + sizeof(Header), b->Size - sizeof(Header));
        return static_cast<I32>(off + sizeof(Header));
    }
    return kNone;
}

// Merges with both free neighbours, so two free blocks never stay side by side. Freeing 48 bytes
// between free blocks of 64 and 96 leaves one block of 208 at the first one's offset, and the
// block after it gets PrevSize 208.
void arenaFree(U32 payloadOffset) {
    Heap& h = heap();
    U32 off = payloadOffset - static_cast<U32>(sizeof(Header));
    Header* b = headerAt(off);
    b->Used = 0;
    U32 nextOff = off + b->Size;
    if (nextOff < h.ArenaSize && !headerAt(nextOff)->Used) {
        b->Size += headerAt(nextOff)->Size;
    }
    if (b->PrevSize != 0 && !headerAt(off - b->PrevSize)->Used) {
        U32 prevOff = off - b->PrevSize;
        headerAt(prevOff)->Size += b->Size;
        off = prevOff;
        b = headerAt(off);
    }
    if (off + b->Size < h.ArenaSize) {
        headerAt(off + b->Size)->PrevSize = b->Size;
    }
    GUI_POISON(h.pArena + off + sizeof(Header), b->Size - sizeof(Header));
}

// Raising the generation makes existing handles to the slot invalid. Offset is left alone, and the
// arena block is the caller's to free.
void releaseSlot(Entry* e) {
    Heap& h = heap();
    e->State = kSlotFree;
    if (e->Gen >= kMaxGeneration) {
        return; // retired for good: its handles could otherwise come back
    }
    e->Gen++;
    pushFree(static_cast<I32>(e - h.aEntry));
}

GUI_HMEM allocate(I32 Size, int Type, bool Zero) {
    GUI_LockGuard lock;
    GUI_ALLOC__Ensure();
    Heap& h = heap();
    if (Size < 0) {
        return 0;
    }
    // Checked before the arena is touched, so a full table leaves no block to give back.
    if (h.FreeHead == kNone) {
        warnOnce("GUI_ALLOC: handle table exhausted");
        return 0;
    }
    I32 off = arenaAlloc(static_cast<U32>(Size));
    if (off == kNone) {
        warnOnce("GUI_ALLOC: heap exhausted");
        return 0;
    }
    I32 index = popFree();
    Entry* e = &h.aEntry[index];
    e->Offset = static_cast<U32>(off);
    e->Size = Size;
    e->Type = static_cast<U8>(Type);
    e->State = kSlotUsed;
    if (Zero) {
        std::memset(h.pArena + off, 0, static_cast<size_t>(Size));
    }
    // Slot 0 in its first generation gives 0x00010001, and after one free and reuse 0x00020001.
    // Generations start at 1.
    return static_cast<GUI_HMEM>((static_cast<U32>(e->Gen) << kIndexBits) |
                                 static_cast<U32>(index + 1));
}

} // namespace

void GUI_ALLOC_AssignMemory(void* p, U32 NumBytes) {
    GUI_LockGuard lock;
    Heap& h = heap();
    if (h.pBlock != nullptr) {
        // The old block goes back to its owner, who may use it again, so its poisoning has to end
        // here.
        GUI_UNPOISON(h.pBlock, h.BlockSize);
    }
    h.pBlock = nullptr;
    h.aEntry = nullptr;
    h.NumEntries = 0;
    h.FreeHead = h.FreeTail = kNone;
    h.Warned = false;
    // Align the start, then split the block into the table and the arena.
    uintptr_t start = reinterpret_cast<uintptr_t>(p);
    uintptr_t aligned = (start + kAlign - 1) & ~static_cast<uintptr_t>(kAlign - 1);
    if (p == nullptr || NumBytes < aligned - start + 4 * kAlign) {
        return;
    }
    U32 size = NumBytes - static_cast<U32>(aligned - start);
    // The 2 MiB default heap at 64 bytes per block gets 32768 entries. At 16 bytes each they take
    // 512 KiB, which leaves 1.5 MiB for the arena.
    U32 entries = size / (h.AvBlockSize != 0 ? h.AvBlockSize : GUI_ALLOC_DEFAULT_BLOCK_SIZE);
    entries = entries < kMinEntries ? kMinEntries : (entries > kMaxEntries ? kMaxEntries : entries);
    U32 tableBytes = alignUp(entries * static_cast<U32>(sizeof(Entry)));
    if (tableBytes + 2 * sizeof(Header) > size) {
        return;
    }
    h.pBlock = reinterpret_cast<U8*>(aligned);
    h.BlockSize = size;
    h.aEntry = reinterpret_cast<Entry*>(h.pBlock);
    h.NumEntries = entries;
    h.pArena = h.pBlock + tableBytes;
    // Rounded down so that each block size stays a multiple of 16; up to 15 bytes at the end go
    // unused.
    h.ArenaSize = (size - tableBytes) & ~(kAlign - 1);
    for (U32 i = 0; i < entries; i++) {
        h.aEntry[i] = Entry{0, 0, 1, 0, kSlotFree, kNone};
        pushFree(static_cast<I32>(i));
    }
    Header* first = headerAt(0);
    *first = Header{h.ArenaSize, 0, 0, 0};
    GUI_POISON(h.pArena + sizeof(Header), h.ArenaSize - sizeof(Header));
}

// The null block takes the early return after the table is dropped. The next allocation then sets
// up the default heap through GUI_ALLOC__Ensure.
void GUI_ALLOC__Reset(void) { GUI_ALLOC_AssignMemory(nullptr, 0); }

void GUI_ALLOC_SetAvBlockSize(U32 BlockSize) {
    GUI_LockGuard lock;
    heap().AvBlockSize = BlockSize;
}

void GUI_ALLOC__Ensure(void) {
    if (heap().pBlock == nullptr) {
        GUI_ALLOC_AssignMemory(s_aDefaultHeap, sizeof(s_aDefaultHeap));
    }
}

GUI_HMEM GUI_ALLOC_AllocZero(I32 Size) {
    GUI_LockGuard lock;
    return allocate(Size, GUI_ALLOC_TYPE_BLOCK, true);
}

GUI_HMEM GUI_ALLOC_AllocNoInit(I32 Size) {
    GUI_LockGuard lock;
    return allocate(Size, GUI_ALLOC_TYPE_BLOCK, false);
}

GUI_HMEM GUI_ALLOC__AllocTyped(I32 Size, int Type) { return allocate(Size, Type, true); }

// The handle stays the same but the payload moves, even when shrinking, so pointers from
// GUI_ALLOC_LockH must be fetched again. Old and new block exist side by side during the copy, so
// the arena needs room for both. Bytes beyond the old size are zeroed. An invalid handle, 0
// included, gives 0 and allocates nothing.
GUI_HMEM GUI_ALLOC_Realloc(GUI_HMEM hMem, I32 NewSize) {
    GUI_LockGuard lock;
    Entry* e = entryOf(hMem);
    if (e == nullptr || NewSize < 0) {
        return 0;
    }
    Heap& h = heap();
    I32 off = arenaAlloc(static_cast<U32>(NewSize));
    if (off == kNone) {
        warnOnce("GUI_ALLOC: heap exhausted");
        return 0;
    }
    I32 keep = e->Size < NewSize ? e->Size : NewSize;
    std::memcpy(h.pArena + off, h.pArena + e->Offset, static_cast<size_t>(keep));
    if (NewSize > keep) {
        std::memset(h.pArena + off + keep, 0, static_cast<size_t>(NewSize - keep));
    }
    arenaFree(e->Offset);
    e->Offset = static_cast<U32>(off);
    e->Size = NewSize;
    return hMem;
}

I32 GUI_ALLOC_GetSize(GUI_HMEM hMem) {
    GUI_LockGuard lock;
    const Entry* e = entryOf(hMem);
    return e != nullptr ? e->Size : 0;
}

void GUI_ALLOC_Free(GUI_HMEM hMem) {
    GUI_LockGuard lock;
    Entry* e = entryOf(hMem);
    if (e != nullptr) {
        arenaFree(e->Offset);
        releaseSlot(e);
    }
}

void GUI_ALLOC_FreePtr(GUI_HMEM* ph) {
    GUI_LockGuard lock;
    if (ph != nullptr) {
        GUI_ALLOC_Free(*ph);
        *ph = 0;
    }
}

// Nothing is pinned or counted: the pointer holds until the block is freed or reallocated or the
// heap is assigned anew, whether or not GUI_ALLOC_UnlockH is called.
void* GUI_ALLOC_LockH(GUI_HMEM hMem) {
    GUI_LockGuard lock;
    const Entry* e = entryOf(hMem);
    return e != nullptr ? heap().pArena + e->Offset : nullptr;
}

void GUI_ALLOC_UnlockH(void** pp) {
    GUI_LockGuard lock;
    if (pp != nullptr) {
        *pp = nullptr;
    }
}

// Sums payload space without headers over all free blocks. Free blocks of 48 and 96 give 32 + 80 =
// 112, yet the largest single request that fits is 80.
I32 GUI_ALLOC_GetNumFreeBytes(void) {
    GUI_LockGuard lock;
    Heap& h = heap();
    U32 sum = 0;
    if (h.pArena != nullptr) {
        for (U32 off = 0; off < h.ArenaSize; off += headerAt(off)->Size) {
            if (!headerAt(off)->Used) {
                sum += headerAt(off)->Size - static_cast<U32>(sizeof(Header));
            }
        }
    }
    return static_cast<I32>(sum);
}

int GUI_ALLOC__GetType(GUI_HMEM hMem) {
    const Entry* e = entryOf(hMem);
    return e != nullptr ? e->Type : 0;
}

// The slot may serve a new object at once, while the block stays marked used in the arena. The
// returned pointer is then the only way to free that memory, so the caller must keep it for
// GUI_ALLOC__FreeRetired.
void* GUI_ALLOC__Retire(GUI_HMEM hMem) {
    Entry* e = entryOf(hMem);
    if (e == nullptr) {
        return nullptr;
    }
    void* p = heap().pArena + e->Offset;
    releaseSlot(e);
    return p;
}

// Expects exactly the pointer GUI_ALLOC__Retire returned, since the header is read from the 16
// bytes before it. Null and pointers outside the arena are ignored.
void GUI_ALLOC__FreeRetired(void* p) {
    Heap& h = heap();
    U8* b = static_cast<U8*>(p);
    if (b == nullptr || h.pArena == nullptr || b < h.pArena + sizeof(Header) ||
        b >= h.pArena + h.ArenaSize) {
        return;
    }
    U32 off = static_cast<U32>(b - h.pArena);
    if (headerAt(off - static_cast<U32>(sizeof(Header)))->Used) {
        arenaFree(off);
    }
}

int GUI__SetText(GUI_HMEM* ph, const char* s) {
    GUI_LockGuard lock;
    if (ph == nullptr) {
        return -1;
    }
    if (s == nullptr) {
        GUI_ALLOC_FreePtr(ph);
        return 1;
    }
    const char* pOld = static_cast<const char*>(GUI_ALLOC_LockH(*ph));
    if (pOld != nullptr && std::strcmp(pOld, s) == 0) {
        return 0;
    }
    I32 len = static_cast<I32>(std::strlen(s)) + 1;
    GUI_HMEM hNew = GUI_ALLOC_AllocNoInit(len);
    if (hNew == 0) {
        return -1;
    }
    // The copy is made before the old text is freed, so s may point into the old text.
    std::memcpy(GUI_ALLOC_LockH(hNew), s, static_cast<size_t>(len));
    GUI_ALLOC_Free(*ph);
    *ph = hNew;
    return 1;
}
