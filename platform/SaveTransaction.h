#pragma once
#include "platform/ISaveStore.h"

// One multi-key change of the save: every write made while it is open lands together
// at Commit, or not at all. Going out of scope without Commit drops the writes (an
// exception on the way, say). Nests: an inner transaction joins the outer one, which
// alone decides. Uses the store, which must outlive it.
class SaveTransaction {
public:
    explicit SaveTransaction(ISaveStore& store) : _store(&store) { store.BeginTransaction(); }
    ~SaveTransaction() {
        if (_store) _store->RollbackTransaction();
    }
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    // True when the change reached lasting storage (an inner transaction: true, the
    // outer one decides). On false the store's Health() says why.
    bool Commit() {
        ISaveStore* store = _store;
        _store = nullptr;
        return store && store->CommitTransaction();
    }

private:
    ISaveStore* _store;
};
