/*
 * Copies the arguments first, then points at them, since growing m_arguments could invalidate
 * earlier pointers.
 */
#include "platform/Console.h"

namespace corvane {

CUtf8Console::CUtf8Console(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) m_arguments.emplace_back(argv[i]);
    for (std::string& argument : m_arguments) m_pointers.push_back(argument.data());
    m_pointers.push_back(nullptr);
}

CUtf8Console::~CUtf8Console() = default;

}  // namespace corvane
