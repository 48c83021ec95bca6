// libFuzzer target for reading save files: the MS-NRBF reader, the save value decoder and the JSON
// view of the tool, on arbitrary bytes. Whatever a file holds, reading it must end in a value or
// an error: no crash, hang, leak or unbounded allocation. Values that decode are written again and
// must read back.
#include <any>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "saving/nrbf/reader.h"
#include "saving/nrbf/writer.h"
#include "saving/save_file_json.h"
#include "saving/save_system_core.h"
#include "saving/saving_module.h"

namespace {

using Core = brindle::saving::SaveSystemCore;
namespace nrbf = brindle::saving::nrbf;

bool Init() {
    engine::Log::SetStderrEnabled(false);
    brindle::saving::RegisterTypes(engine::TypeRegistry::Instance());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = Init();
    (void)ready;
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        nrbf::Value graph = nrbf::Read(bytes);
        try {
            (void)brindle::saving::GraphToJson(graph, 1u << 16);
        } catch (const nrbf::FormatError&) {
        }
        nrbf::Dismantle(graph);
    } catch (const nrbf::FormatError&) {
        return 0;
    }
    std::any value;
    try {
        value = Core::Deserialize(Core::SerializationType::Binary, bytes);
    } catch (const std::exception&) {
        return 0;
    }
    // What the save system accepted it can write again, and that reads back.
    std::vector<std::uint8_t> again;
    try {
        again = Core::Serialize(Core::SerializationType::Binary, value);
    } catch (const std::invalid_argument&) {
        return 0;  // e.g. a null root: readable, but nothing the save system writes
    }
    try {
        (void)Core::Deserialize(Core::SerializationType::Binary, again);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
