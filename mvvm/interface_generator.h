#pragma once
// Writes the C++ source of a DataModelInterface subclass for a data model: one public reference
// field per member, named after the member and typed by its kind, filled by the member identity
// hash of each member's GUID. Authoring tools call it; the output depends only on the model and
// the options, so regenerating an unchanged model gives the same bytes.
#include <stdexcept>
#include <string>

namespace brindle::mvvm {

class DataModel;

// A model the generator cannot express (a member of an unknown kind, a name that is no C++
// identifier, two members with one name or one identity hash); the message names the member.
class InterfaceGenerationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct InterfaceGeneratorOptions {
    std::string className;
    // Enclosing namespace, "a::b" or empty for none.
    std::string nameSpace;
    // The command that regenerates the file, quoted in its header comment.
    std::string command;
};

// The header text; throws InterfaceGenerationError.
std::string GenerateInterfaceHeader(const DataModel& model,
                                    const InterfaceGeneratorOptions& options);

}  // namespace brindle::mvvm
