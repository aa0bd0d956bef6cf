/*
 * Keeps the form's present state apart from a stack of earlier ones. Record pushes the state being
 * left, and Undo copies the top one back before popping it; with no steps, Undo returns the
 * present state.
 */
#include "form/FormUndo.h"

namespace corvane {

void CFormUndo::Reset(const FormSnapshot& state) {
    m_current = state;
    m_steps.clear();
}

void CFormUndo::Record(const FormSnapshot& now, const std::string& description) {
    if (now == m_current) return;
    if (m_steps.size() == kMaxSteps) m_steps.erase(m_steps.begin());
    m_steps.push_back({m_current, description});
    m_current = now;
}

std::string CFormUndo::NextDescription() const {
    return m_steps.empty() ? std::string() : m_steps.back().description;
}

FormSnapshot CFormUndo::Undo() {
    if (m_steps.empty()) return m_current;
    m_current = m_steps.back().before;
    m_steps.pop_back();
    return m_current;
}

}  // namespace corvane
