#pragma once

// Base of the designer-set parameter records (the ...SO files): read-only data
// loaded once per file and shared by every scene and component that names it.
class Record {
public:
    virtual ~Record() = default;
};
