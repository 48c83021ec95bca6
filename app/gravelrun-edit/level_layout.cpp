/*
 * Turns a JSON level description into a laid-out track: a sampled centre line, obstacles, rider
 * starts and a linked graph of way points. ReadLevelDescription fills and checks the settings,
 * BuildLayout computes the layout from them, and FrameAt converts a distance and a lateral offset
 * into a position and orientation on the centre line. One generator seeded from the description
 * supplies every random choice, so the same description gives the same layout. The order of the
 * draws is therefore part of the result: a draw added, removed or moved changes whatever is drawn
 * after it.
 */
#include "level_layout.h"

#include <algorithm>
#include <cmath>

namespace gravelrun::edit {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reads one required key into out and turns a missing key or a failed conversion into an error
// text naming the key, so no exception reaches the caller.
template <class T>
bool Take(const nlohmann::json& j, const char* key, T& out, std::string& error) {
    // contains() is also false when j is not an object, so a section given as a plain number is
    // reported as lacking its first key.
    if (!j.contains(key)) {
        error = std::string("the description has no \"") + key + "\"";
        return false;
    }
    try {
        out = j.at(key).get<T>();
    } catch (const std::exception& e) {
        error = std::string("\"") + key + "\": " + e.what();
        return false;
    }
    return true;
}

// 0 at a, 1 at b, smooth in between.
float SmoothStep(float a, float b, float x) {
    // An empty interval becomes a hard step at b, which avoids dividing by zero. With a start
    // straight of 0 the ramp-up is 1 from the first sample.
    if (b <= a) return x >= b ? 1.0f : 0.0f;
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

// SplitMix64: state_ moves by a fixed odd constant and the shifts and multiplications scatter its
// bits. The result depends on state_ alone, so a seed fixes the whole sequence.
uint64_t LayoutRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double LayoutRandom::Range(double min, double max) {
    // The top 53 bits fit a double exactly, so unit is at least 0 and below 1.
    const double unit = static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53);
    return min + (max - min) * unit;
}

int LayoutRandom::Int(int min, int max) {
    // An empty or single-value range returns without a draw, so the sequence does not advance
    // here, whereas Range draws even when min equals max.
    if (max <= min) return min;
    // Both ends are included: Int(0, 5) has a span of 6 and returns 0 to 5.
    const uint64_t span = static_cast<uint64_t>(max - min) + 1;
    return min + static_cast<int>(Next() % span);
}

const char* ObstacleRole(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::Ramp:
            return "ramp";
        case ObstacleKind::Trampoline:
            return "trampoline";
        case ObstacleKind::Gravel:
            return "gravel";
        case ObstacleKind::Wood:
            return "wood";
        case ObstacleKind::Rock:
            return "rock";
        case ObstacleKind::Wall:
            return "wall";
    }
    // Reached only for a value outside the listed kinds; leaving out a default label lets the
    // compiler warn when a new kind has no case.
    return "rock";
}

// On failure d may be partly filled, so callers should use it only after a true result.
bool ReadLevelDescription(const nlohmann::json& j, LevelDescription& d, std::string& error) {
    if (!j.is_object()) {
        error = "a level description is a JSON object";
        return false;
    }
    // The contains() test has to come first: operator[] on a const json does not insert a missing
    // key, and using it for one is undefined.
    const nlohmann::json* track = j.contains("track") ? &j["track"] : nullptr;
    const nlohmann::json* obstacles = j.contains("obstacles") ? &j["obstacles"] : nullptr;
    const nlohmann::json* riders = j.contains("riders") ? &j["riders"] : nullptr;
    const nlohmann::json* finish = j.contains("finish") ? &j["finish"] : nullptr;
    if (!track || !obstacles || !riders || !finish) {
        error = "the description needs \"track\", \"obstacles\", \"riders\" and \"finish\"";
        return false;
    }
    // The chain stops at the first key that fails, so error describes that one and the fields
    // after it keep their previous values.
    bool ok =
        Take(j, "name", d.name, error) && Take(j, "seed", d.seed, error) &&
        Take(j, "theme", d.theme, error) && Take(j, "sky", d.sky, error) &&
        Take(j, "templates", d.templates, error) && Take(j, "materials", d.materials, error) &&
        Take(j, "decorations", d.decorations, error) && Take(*track, "length", d.length, error) &&
        Take(*track, "width", d.width, error) && Take(*track, "railHeight", d.railHeight, error) &&
        Take(*track, "sampleStep", d.sampleStep, error) && Take(*track, "grade", d.grade, error) &&
        Take(*track, "hillHeight", d.hillHeight, error) &&
        Take(*track, "hillWavelength", d.hillWavelength, error) &&
        Take(*track, "maxSlope", d.maxSlope, error) && Take(*track, "meander", d.meander, error) &&
        Take(*track, "meanderWavelength", d.meanderWavelength, error) &&
        Take(*track, "startStraight", d.startStraight, error) &&
        Take(*track, "finishStraight", d.finishStraight, error) &&
        Take(*track, "terrainWidth", d.terrainWidth, error) &&
        Take(*track, "terrainDrop", d.terrainDrop, error) &&
        Take(*track, "decorationSection", d.decorationSection, error) &&
        Take(*obstacles, "ramps", d.ramps, error) &&
        Take(*obstacles, "trampolines", d.trampolines, error) &&
        Take(*obstacles, "gravel", d.gravel, error) && Take(*obstacles, "wood", d.wood, error) &&
        Take(*obstacles, "rocks", d.rocks, error) && Take(*obstacles, "walls", d.walls, error) &&
        Take(*obstacles, "start", d.obstacleStart, error) &&
        Take(*obstacles, "landingClearance", d.landingClearance, error) &&
        Take(*obstacles, "minGap", d.minGap, error) &&
        Take(*obstacles, "edgeMargin", d.edgeMargin, error) &&
        Take(*riders, "bots", d.bots, error) && Take(*riders, "pack", d.pack, error) &&
        Take(*riders, "packDistance", d.packDistance, error) &&
        Take(*riders, "playerStart", d.playerStart, error) &&
        Take(*riders, "pointSpacing", d.pointSpacing, error) &&
        Take(*riders, "forks", d.forks, error) &&
        Take(*riders, "forkOffset", d.forkOffset, error) &&
        Take(*finish, "line", d.finishLine, error) &&
        Take(*finish, "wallDistance", d.wallDistance, error);
    if (!ok) return false;
    // The only optional part of the description; without it, overrides is an empty object rather
    // than null.
    d.overrides = j.contains("overrides") ? j["overrides"] : nlohmann::json::object();
    // BuildLayout divides by sampleStep and pointSpacing, so both must be positive. finishStraight
    // must reach back at least as far as finishLine so that the line lies on the straight, flat
    // end.
    if (d.length < 200 || d.width < 8 || d.sampleStep <= 0 || d.pointSpacing <= 0 ||
        d.finishStraight < d.finishLine) {
        error = "the track is too short or narrow, or the finish does not fit its straight";
        return false;
    }
    return true;
}

float LevelLayout::Length() const {
    // This is the extent along Z, not the length of the curve. It matches the distances used
    // elsewhere because BuildLayout stores the distance as Z.
    return centre.empty() ? 0 : centre.back().z - centre.front().z;
}

// Relies on samples evenly spaced in Z, which lets it compute the segment index directly instead
// of searching.
TrackFrame LevelLayout::FrameAt(float distance, float lateral) const {
    TrackFrame f;
    // One point gives no direction, so the default frame is returned.
    if (centre.size() < 2) return f;
    const float step = (centre.back().z - centre.front().z) / static_cast<float>(centre.size() - 1);
    // Distances before the start or past the end are pinned to the end points. With 5 points 10
    // apart, distance 25 gives u = 2.5, so segment 2 at t = 0.5.
    const float u = std::clamp(distance / step, 0.0f, static_cast<float>(centre.size() - 1));
    // Capped so that i + 1 stays a valid index: in the same example distance 40 gives u = 4, which
    // becomes segment 3 at t = 1.
    const size_t i = std::min(static_cast<size_t>(u), centre.size() - 2);
    const float t = u - static_cast<float>(i);
    const engine::Vector3 a = centre[i], b = centre[i + 1];
    const engine::Vector3 p = a + (b - a) * t;
    const engine::Vector3 d = glm::normalize(b - a);
    f.forward = d;
    // Up cross forward gives +X for a track heading along +Z. The vector is horizontal, so a
    // lateral offset never changes the height.
    f.right = glm::normalize(glm::cross(engine::Vector3(0, 1, 0), d));
    f.position = p + f.right * lateral;
    // Yaw is 0 along +Z and grows towards +X.
    f.yawDegrees = static_cast<float>(std::atan2(d.x, d.z) * 180 / kPi);
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // The sign is flipped, so climbing gives a negative pitch and descending a positive one.
    f.pitchDegrees = static_cast<float>(std::atan2(-d.y, flat) * 180 / kPi);
    return f;
}

LevelLayout BuildLayout(const LevelDescription& d) {
    LevelLayout out;
    LayoutRandom rng(d.seed);
    // Rounding up makes the real step no longer than sampleStep and puts the last sample on the
    // full length: length 205 with a step of 10 gives 22 samples, about 9.76 apart.
    const int samples = static_cast<int>(std::ceil(d.length / d.sampleStep)) + 1;
    const float step = d.length / static_cast<float>(samples - 1);
    const double meanderPhase = rng.Range(0, 2 * kPi);
    const double hillPhaseA = rng.Range(0, 2 * kPi), hillPhaseB = rng.Range(0, 2 * kPi);
    const double hillMixB = rng.Range(0.3, 0.6);
    const float curvedEnd = d.length - d.finishStraight;
    // Largest height change between two samples: 10 degrees at a step of 2 allows about 0.35.
    const float maxRise = static_cast<float>(std::tan(d.maxSlope * kPi / 180.0)) * step;

    float y = 0;
    float lastX = 0;
    for (int i = 0; i < samples; ++i) {
        const float s = step * static_cast<float>(i);
        // Straight and level-headed at both ends: the start view and the finish want them.
        const float taper = SmoothStep(0, d.startStraight, s) *
                            (1 - SmoothStep(curvedEnd - d.startStraight, curvedEnd, s));
        float x;
        if (s <= curvedEnd) {
            x = static_cast<float>(d.meander *
                                   std::sin(2 * kPi * s / d.meanderWavelength + meanderPhase)) *
                taper;
            lastX = x;
        } else {
            // The last sample before curvedEnd may still have a small offset, so the straight
            // continues from that x instead of jumping to 0.
            x = lastX;
        }
        if (i > 0) {
            const float sPrev = s - step;
            // The second wave is shorter and has its own phase, which keeps the hills from looking
            // like one repeated sine.
            auto hills = [&](float at) {
                return static_cast<float>(
                    d.hillHeight *
                    (std::sin(2 * kPi * at / d.hillWavelength + hillPhaseA) +
                     hillMixB * std::sin(2 * kPi * at / (d.hillWavelength * 0.43) + hillPhaseB)));
            };
            float dy = 0;
            if (s <= curvedEnd) {
                const float wPrev = SmoothStep(0, d.startStraight, sPrev) *
                                    (1 - SmoothStep(curvedEnd - d.startStraight, curvedEnd, sPrev));
                // Each hill height is weighted by the taper at its own distance, so the steps add
                // up to the tapered curve. A positive grade descends: 0.05 at a step of 2 lowers
                // the track by 0.1 where taper is 1.
                dy = -d.grade * step * taper + (hills(s) * taper - hills(sPrev) * wPrev);
            }
            // Height is summed from the limited steps, so a rise cut off here is not caught up
            // later.
            dy = std::clamp(dy, -maxRise, maxRise);
            y += dy;
        }
        // Z is the distance itself, which Length and FrameAt depend on.
        out.centre.emplace_back(x, y, s);
    }

    // Obstacles: a shuffled list spread over the racing stretch, with free landing space after
    // the ones that throw riders.
    std::vector<ObstacleKind> kinds;
    auto add = [&](ObstacleKind k, int n) {
        for (int i = 0; i < n; ++i) kinds.push_back(k);
    };
    add(ObstacleKind::Ramp, d.ramps);
    add(ObstacleKind::Trampoline, d.trampolines);
    add(ObstacleKind::Gravel, d.gravel);
    add(ObstacleKind::Wood, d.wood);
    add(ObstacleKind::Rock, d.rocks);
    add(ObstacleKind::Wall, d.walls);
    // Drawn one by one, never a third of a kind in a row while another kind is left: a run of
    // rocks is a wall of luck, not of skill.
    std::vector<ObstacleKind> order;
    while (!kinds.empty()) {
        // Holds one index per remaining obstacle, not per kind, so a kind with more left is more
        // likely to be picked.
        std::vector<size_t> allowed;
        for (size_t i = 0; i < kinds.size(); ++i) {
            const size_t n = order.size();
            const bool third = n >= 2 && order[n - 1] == kinds[i] && order[n - 2] == kinds[i];
            if (!third) allowed.push_back(i);
        }
        // Happens when only the kind of the last two picks is left; allowing everything then keeps
        // the loop from stalling.
        if (allowed.empty())
            for (size_t i = 0; i < kinds.size(); ++i) allowed.push_back(i);
        const size_t pick =
            allowed[static_cast<size_t>(rng.Int(0, static_cast<int>(allowed.size()) - 1))];
        order.push_back(kinds[pick]);
        kinds.erase(kinds.begin() + static_cast<long>(pick));
    }
    kinds = std::move(order);
    const float racingEnd = d.length - d.finishLine - d.landingClearance;
    auto gapAfter = [&](ObstacleKind k) {
        return k == ObstacleKind::Trampoline || k == ObstacleKind::Ramp ? d.landingClearance
                                                                        : d.minGap;
    };
    float needed = 0;
    for (ObstacleKind k : kinds) needed += gapAfter(k);
    const float room = racingEnd - d.obstacleStart;
    // Spare room is shared equally: 500 of room, 300 needed and 10 obstacles give 20 each.
    const float slack = kinds.empty() ? 0 : std::max(0.0f, room - needed) / kinds.size();
    // When the gaps do not fit, all shrink by one factor: 600 needed in 450 of room gives 0.75, so
    // a gap of 40 becomes 30.
    const float squeeze = needed > room && needed > 0 ? room / needed : 1.0f;
    const float halfWidth = d.width * 0.5f;
    float at = d.obstacleStart;
    for (ObstacleKind k : kinds) {
        // The shift stays within this obstacle's own share of slack, and at then advances by gap
        // plus slack, so the full gap to the next one survives whatever is drawn.
        const float jitter = static_cast<float>(rng.Range(0, slack));
        Placement p{k, at + jitter, 0};
        const float reach = halfWidth - d.edgeMargin;
        switch (k) {
            case ObstacleKind::Gravel:
            case ObstacleKind::Wood:
            case ObstacleKind::Wall:
                // Halving the draw keeps these kinds near the middle: a reach of 5 gives at most
                // 2.5 to either side.
                p.lateral = static_cast<float>(rng.Range(-reach, reach) * 0.5);
                break;
            default:
                p.lateral = static_cast<float>(rng.Range(-reach, reach));
        }
        out.obstacles.push_back(p);
        at += (gapAfter(k) * squeeze) + slack;
    }
    // Rocks come in twos on the harder levels, one to each side of the track with the middle
    // open, so the pair asks for a line rather than luck.
    const size_t firstPass = out.obstacles.size();
    for (size_t i = 0; i < firstPass; ++i) {
        Placement& p = out.obstacles[i];
        if (p.kind != ObstacleKind::Rock || d.rocks < 8) continue;
        const float reach = halfWidth - d.edgeMargin;
        const float side = p.lateral < 0 ? -1.0f : 1.0f;
        // Pushes the rock off the middle while keeping its side. With a half width of 10, a margin
        // of 1 and a lateral of 2 it moves to 4.5, and its partner lands at -3.6. The clamp needs
        // reach to be no less than 0.45 of the half width.
        p.lateral = side * std::clamp(std::fabs(p.lateral), 0.45f * halfWidth, reach);
        // push_back may reallocate the vector, so p must not be used after this call. Partners go
        // to the end, which leaves the list out of distance order.
        out.obstacles.push_back({ObstacleKind::Rock,
                                 p.distance + static_cast<float>(rng.Range(4, 9)),
                                 -p.lateral * 0.8f});
    }

    out.finishDistance = d.length - d.finishLine;
    out.wallDistance = out.finishDistance + d.wallDistance;
    // Riders share the Placement type with obstacles; the kind is set to Rock for all of them and
    // tells nothing.
    out.player = {ObstacleKind::Rock, d.playerStart, 0};

    // Bots: a pack just ahead of the player, the rest spread down the track.
    const int pack = std::min(d.pack, d.bots);
    for (int i = 0; i < pack; ++i) {
        // Centres the pack across the track with equal spacing: 3 bots on a width of 12 stand at
        // -3, 0 and 3.
        const float lateral = (static_cast<float>(i) - (pack - 1) * 0.5f) * (d.width / (pack + 1));
        out.bots.push_back({ObstacleKind::Rock,
                            d.playerStart + d.packDistance + static_cast<float>(rng.Range(0, 6)),
                            lateral});
    }
    const int spread = d.bots - pack;
    const float spreadStart = d.playerStart + d.packDistance + 60;
    const float spreadEnd = out.finishDistance - 120;
    for (int i = 0; i < spread; ++i) {
        // A single bot goes halfway, which also avoids 0 / 0; three bots get 0, 0.5 and 1.
        const float t = spread == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(spread - 1);
        const float s =
            spreadStart + (spreadEnd - spreadStart) * t + static_cast<float>(rng.Range(-10, 10));
        out.bots.push_back({ObstacleKind::Rock, s,
                            static_cast<float>(rng.Range(-halfWidth * 0.5, halfWidth * 0.5))});
    }

    // Way points down the middle; at a few of them the path forks to either side and joins again.
    const int count = std::max(2, static_cast<int>(out.finishDistance / d.pointSpacing));
    std::vector<int> forkAt;
    // Integer arithmetic spaces the forks evenly and away from the first slots: 20 slots and 3
    // forks give 6, 10 and 14.
    for (int f = 0; f < d.forks; ++f) forkAt.push_back(2 + (count - 4) * (f + 1) / (d.forks + 1));
    for (int i = 0; i < count; ++i) {
        // Counting from i + 1 puts the last point exactly on the finish line and the first one a
        // full spacing into the track.
        const float s = out.finishDistance * static_cast<float>(i + 1) / static_cast<float>(count);
        const bool fork =
            std::find(forkAt.begin(), forkAt.end(), i) != forkAt.end() && i + 1 < count;
        const int self = static_cast<int>(out.points.size());
        // A fork slot holds two side points at the same distance and no middle one; the paths meet
        // again at the next unforked slot.
        if (fork) {
            // Two branch points, then the join (the main point of this slot) one slot on.
            out.points.push_back({s, -d.forkOffset, {}, false});
            out.points.push_back({s, d.forkOffset, {}, false});
        } else {
            out.points.push_back({s, 0, {}, i + 1 == count});
        }
        (void)self;
    }
    // Link: each point leads to the point(s) of the next slot.
    std::vector<std::vector<int>> slots;
    // k is the index in out.points of the slot's first point, so the fork test must stay identical
    // to the one in the loop above. A fork at slot 2 gives {0}, {1}, {2, 3}, {4}.
    for (int i = 0, k = 0; i < count; ++i) {
        const bool fork =
            std::find(forkAt.begin(), forkAt.end(), i) != forkAt.end() && i + 1 < count;
        slots.push_back(fork ? std::vector<int>{k, k + 1} : std::vector<int>{k});
        k += fork ? 2 : 1;
    }
    // Stops before the last slot, so the finish point keeps an empty next list. In the example,
    // point 1 leads to 2 and 3, and both lead to 4.
    for (size_t i = 0; i + 1 < slots.size(); ++i)
        for (int from : slots[i]) out.points[static_cast<size_t>(from)].next = slots[i + 1];
    return out;
}

}  // namespace gravelrun::edit
