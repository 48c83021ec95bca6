#pragma once
// The program's one list of modules: each module's type registration and start-up hooks, engine
// first and game last. The game, the authoring tool and the
// tests that load the game's own content all start from this list, so a new module is added here
// and nowhere else. Registration is explicit: static initialisers in static libraries would be
// dropped by the linker.
#include <span>

namespace engine {
class Runtime;
class TypeRegistry;
}  // namespace engine

namespace gravelrun {

struct GameModule {
    const char* name;
    void (*registerTypes)(engine::TypeRegistry& registry);
    // Null for a module without start-up hooks.
    void (*registerStartupHooks)(engine::Runtime& runtime);
};

// Every module, in the order they register: engine first, game last.
std::span<const GameModule> GameModules();

// Every type the game's content and save files can name. Repeating it is harmless.
void RegisterGameTypes(engine::TypeRegistry& registry);
// The modules' hooks on `runtime`; once per runtime, before it boots.
void RegisterGameStartupHooks(engine::Runtime& runtime);
// Both, on the program's registry: what a program does before it boots.
void RegisterGameModules(engine::Runtime& runtime);

}  // namespace gravelrun
