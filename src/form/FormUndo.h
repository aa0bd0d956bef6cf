#pragma once
// The form's own undo history: each change of the form (a cell, a name, the splitters, the
// class, Clear Logical Zones) together with the resets its checks made is one step, kept as
// the form's fields stood before it. Undo goes back step by step to the setup as it was
// opened or read; a field's own editing (typing not yet left) has its own undo first.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "document/SetupRules.h"

namespace corvane {

// What the form shows: the texts of its fields and the class list's index.
struct FormSnapshot {
    std::string splitters;
    int audioClass = -1;
    std::array<std::string, kLogicalZones> names;
    std::array<std::string, kComponentCells> cells;

    bool operator==(const FormSnapshot&) const = default;
};

class CFormUndo {
  public:
    // Steps kept at most; the oldest go first.
    static constexpr std::size_t kMaxSteps = 1000;

    // A setup opened or read: the history starts again from it.
    void Reset(const FormSnapshot& state);
    // The form stands at now after a change described as, for example, "Number of Splitters";
    // a step is kept when it differs from where the last one left it.
    void Record(const FormSnapshot& now, const std::string& description);

    bool CanUndo() const { return !m_steps.empty(); }
    // What Undo takes back; empty when nothing.
    std::string NextDescription() const;
    // The state to put back; the step is gone and the form stands there.
    FormSnapshot Undo();
    const FormSnapshot& Current() const { return m_current; }

  private:
    struct Step {
        FormSnapshot before;
        std::string description;
    };
    FormSnapshot m_current;
    std::vector<Step> m_steps;
};

}  // namespace corvane
