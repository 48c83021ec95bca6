/*
 * Reads a JSON level description and turns it into a layout: a road centre line, obstacles,
 * riders, a graph of lane points and one or two racing lines. ReadLevelDescription checks the
 * ranges that the later steps divide by or step with, so it comes first. BuildLayout then runs the
 * steps in a fixed order, with one LayoutRandom passed through them; an added or removed draw
 * changes everything placed after it. The obstacle list grows through three steps before riders
 * and points are fitted around it. Positions are a distance along the road and a lateral offset
 * from its centre.
 */
#include "app/gravelrun-edit/layout/level_layout.h"

#include <algorithm>
#include <cmath>

namespace gravelrun::edit {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A missing key and a value of the wrong type both end in false with a message naming the key.
// Callers chain calls with &&, so the first failure stops the chain and its message stands.
template <class T>
bool Take(const nlohmann::json& j, const char* key, T& out, std::string& error) {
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
    // An empty or reversed range becomes a plain step at b, which also avoids dividing by zero.
    if (b <= a) return x >= b ? 1.0f : 0.0f;
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    // The slope is zero at both ends, so tapered curves join without a kink: from 10 to 20, x =
    // 12.5 gives t = 0.25 and a result of about 0.156.
    return t * t * (3 - 2 * t);
}

}  // namespace

// One SplitMix64 step. The state only has a constant added, with unsigned wrap-around, and the
// shifts and multiplications mix a copy of it, so the seed alone fixes the whole sequence on every
// platform.
uint64_t LayoutRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double LayoutRandom::Range(double min, double max) {
    // Keeps the top 53 bits, as many as a double holds exactly, so unit runs from 0 to just below
    // 1.
    const double unit = static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53);
    return min + (max - min) * unit;
}

// Both ends are included: Int(0, 1) has a span of 2 and gives 0 or 1.
int LayoutRandom::Int(int min, int max) {
    // Returns without drawing, so an empty or single-value range does not advance the sequence.
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(max - min) + 1;
    return min + static_cast<int>(Next() % span);
}

// Fills d field by field, so after a false return it may hold a mix of new and old values and
// should not be used. Only "overrides" and "forks" are optional.
bool ReadLevelDescription(const nlohmann::json& j, LevelDescription& d, std::string& error) {
    if (!j.is_object()) {
        error = "a level description is a JSON object";
        return false;
    }
    const nlohmann::json* track = j.contains("track") ? &j["track"] : nullptr;
    const nlohmann::json* obstacles = j.contains("obstacles") ? &j["obstacles"] : nullptr;
    const nlohmann::json* riders = j.contains("riders") ? &j["riders"] : nullptr;
    const nlohmann::json* finish = j.contains("finish") ? &j["finish"] : nullptr;
    if (!track || !obstacles || !riders || !finish) {
        error = "the description needs \"track\", \"obstacles\", \"riders\" and \"finish\"";
        return false;
    }
    // The chain stops at the first key that fails, which is the one the message names.
    bool ok =
        Take(j, "name", d.name, error) && Take(j, "idea", d.idea, error) &&
        Take(j, "seed", d.seed, error) && Take(j, "theme", d.theme, error) &&
        Take(j, "sky", d.sky, error) && Take(j, "templates", d.templates, error) &&
        Take(j, "materials", d.materials, error) && Take(j, "decorations", d.decorations, error) &&
        Take(*track, "length", d.length, error) && Take(*track, "width", d.width, error) &&
        Take(*track, "railHeight", d.railHeight, error) &&
        Take(*track, "fenceHeight", d.fenceHeight, error) &&
        Take(*track, "railFoot", d.railFoot, error) &&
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
        Take(*obstacles, "start", d.obstacleStart, error) &&
        Take(*obstacles, "landingClearance", d.landingClearance, error) &&
        Take(*obstacles, "minGap", d.minGap, error) &&
        Take(*obstacles, "edgeMargin", d.edgeMargin, error) &&
        Take(*obstacles, "sightDistance", d.sightDistance, error) &&
        Take(*obstacles, "lineRocks", d.lineRocks, error) &&
        Take(*obstacles, "chain", d.chain, error) &&
        Take(*obstacles, "chainGap", d.chainGap, error) && Take(*riders, "bots", d.bots, error) &&
        Take(*riders, "pack", d.pack, error) &&
        Take(*riders, "packDistance", d.packDistance, error) &&
        Take(*riders, "playerStart", d.playerStart, error) &&
        Take(*riders, "gridSpacing", d.gridSpacing, error) &&
        Take(*riders, "laneClearance", d.laneClearance, error) &&
        Take(*riders, "pointSpacing", d.pointSpacing, error) &&
        Take(*riders, "forks", d.forks, error) &&
        Take(*riders, "forkOffset", d.forkOffset, error) &&
        Take(*riders, "laneBias", d.laneBias, error) &&
        Take(*finish, "line", d.finishLine, error) &&
        Take(*finish, "wallDistance", d.wallDistance, error);
    for (const ObstacleKindInfo& kind : kObstacleKinds)
        ok = ok && Take(*obstacles, kind.countKey, d.obstacleCounts[KindIndex(kind.kind)], error);
    if (!ok) return false;
    d.overrides = j.contains("overrides") ? j["overrides"] : nlohmann::json::object();
    // A description that is being reused would otherwise keep its earlier forks.
    d.roadForks.clear();
    if (j.contains("forks")) {
        if (!j["forks"].is_array()) {
            error = "\"forks\" is a list";
            return false;
        }
        for (const nlohmann::json& f : j["forks"]) {
            ForkDescription fork;
            ok = f.is_object() && Take(f, "at", fork.at, error) &&
                 Take(f, "length", fork.length, error) && Take(f, "divider", fork.divider, error) &&
                 Take(f, "dividerWidth", fork.dividerWidth, error) &&
                 Take(f, "dividerHeight", fork.dividerHeight, error) &&
                 Take(f, "fastSide", fork.fastSide, error) && Take(f, "pads", fork.pads, error) &&
                 Take(f, "padStart", fork.padStart, error) &&
                 Take(f, "padGap", fork.padGap, error) &&
                 Take(f, "padThrow", fork.padThrow, error) && Take(f, "rocks", fork.rocks, error) &&
                 Take(f, "rocksFrom", fork.rocksFrom, error) &&
                 Take(f, "rockGap", fork.rockGap, error) &&
                 Take(f, "rockOffset", fork.rockOffset, error);
            if (!ok) {
                // An entry that is not an object fails before Take runs, so no message has been
                // written yet.
                if (error.empty()) error = "a fork is a JSON object";
                return false;
            }
            // Each fork owns minGap of road on either side, and two neighbours' margins must not
            // overlap. With a fork at 300 of length 80 and a minGap of 15, the next may start at
            // 410 at the earliest. PlaceObstacles relies on this order when it skips the forks.
            const float before = d.roadForks.empty() ? d.startStraight + d.minGap
                                                     : d.roadForks.back().at +
                                                           d.roadForks.back().length + 2 * d.minGap;
            const float half = d.width * 0.5f;
            // The divider needs 4 units of road beyond it even on its narrower side: on a road 20
            // wide, a divider 2 wide may sit up to 5 off the centre, as 5 + 1 + 4 = 10.
            if ((fork.fastSide != -1 && fork.fastSide != 1) || fork.length <= 0 ||
                fork.at < before || fork.at + fork.length + d.minGap > d.length - d.finishLine ||
                std::fabs(fork.divider) + fork.dividerWidth * 0.5f + 4 > half) {
                error =
                    "a fork must lie in order after the start straight and before the finish, "
                    "with a fastSide of -1 or 1 and room for both branches";
                return false;
            }
            d.roadForks.push_back(fork);
        }
    }
    // Later steps divide by sampleStep, pointSpacing and sightDistance, and InSight's loop would
    // not end with a zero sampleStep. A chain of at least 1 keeps its span from going negative,
    // and the finish line has to lie on the straight where the road no longer bends.
    if (d.length < 200 || d.width < 8 || d.sampleStep <= 0 || d.pointSpacing <= 0 ||
        d.finishStraight < d.finishLine || d.chain < 1 || d.sightDistance <= 0) {
        error = "the track is too short or narrow, or the finish does not fit its straight";
        return false;
    }
    return true;
}

// Measured along z, the same measure all distances here use, and not along the curve of the road.
float LevelLayout::Length() const {
    return centre.empty() ? 0 : centre.back().z - centre.front().z;
}

// Finds the segment that holds the distance and interpolates its position. The direction is the
// segment's own, so it changes in steps from one sample to the next.
TrackFrame LevelLayout::FrameAt(float distance, float lateral) const {
    TrackFrame f;
    // A direction needs two points; with fewer the default frame is returned.
    if (centre.size() < 2) return f;
    // Samples are evenly spaced in z, so dividing by the step finds the index without a search.
    const float step = (centre.back().z - centre.front().z) / static_cast<float>(centre.size() - 1);
    const float u = std::clamp(distance / step, 0.0f, static_cast<float>(centre.size() - 1));
    // Capped at the last segment so that i + 1 exists at the road's end: with 5 samples 10 apart,
    // distance 40 gives u = 4, i = 3 and t = 1.
    const size_t i = std::min(static_cast<size_t>(u), centre.size() - 2);
    const float t = u - static_cast<float>(i);
    const engine::Vector3 a = centre[i], b = centre[i + 1];
    const engine::Vector3 p = a + (b - a) * t;
    const engine::Vector3 d = glm::normalize(b - a);
    f.forward = d;
    // Up cross forward points to +x when facing +z. It has no height component, so a lateral
    // offset moves level even on a slope.
    f.right = glm::normalize(glm::cross(engine::Vector3(0, 1, 0), d));
    f.position = p + f.right * lateral;
    // Yaw is 0 along +z and grows towards +x.
    f.yawDegrees = static_cast<float>(std::atan2(d.x, d.z) * 180 / kPi);
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // The sign is turned round so that going downhill gives a positive pitch.
    f.pitchDegrees = static_cast<float>(std::atan2(-d.y, flat) * 180 / kPi);
    return f;
}

// Builds x from a tapered sine and y by adding up limited height changes, while z is simply the
// distance. The four random values are drawn up front, so the number of samples has no effect on
// later draws.
std::vector<engine::Vector3> BuildCentreLine(const LevelDescription& d, LayoutRandom& rng) {
    std::vector<engine::Vector3> centre;
    // Rounding up makes the last sample land on the full length with a step no longer than
    // sampleStep: length 1001 at a step of 2 gives 502 samples about 1.998 apart.
    const int samples = static_cast<int>(std::ceil(d.length / d.sampleStep)) + 1;
    const float step = d.length / static_cast<float>(samples - 1);
    const double meanderPhase = rng.Range(0, 2 * kPi);
    const double hillPhaseA = rng.Range(0, 2 * kPi), hillPhaseB = rng.Range(0, 2 * kPi);
    const double hillMixB = rng.Range(0.3, 0.6);
    const float curvedEnd = d.length - d.finishStraight;
    // The steepest slope as a height change per sample: 45 degrees with a step of 2 allows 2.
    const float maxRise = static_cast<float>(std::tan(d.maxSlope * kPi / 180.0)) * step;
    // Straight and level-headed at both ends: the start view and the finish want them.
    auto taperAt = [&](float s) {
        // With a startStraight of 50 and curvedEnd at 900 this is 0 up to 50, 1 from 100 to 850,
        // and 0 again at 900.
        return SmoothStep(d.startStraight, 2 * d.startStraight, s) *
               (1 - SmoothStep(curvedEnd - d.startStraight, curvedEnd, s));
    };
    // The second, shorter wave keeps the hills from repeating with every hillWavelength.
    auto hills = [&](float at) {
        return static_cast<float>(
            d.hillHeight *
            (std::sin(2 * kPi * at / d.hillWavelength + hillPhaseA) +
             hillMixB * std::sin(2 * kPi * at / (d.hillWavelength * 0.43) + hillPhaseB)));
    };

    float y = 0;
    float lastX = 0;
    for (int i = 0; i < samples; ++i) {
        const float s = step * static_cast<float>(i);
        const float taper = taperAt(s);
        float x;
        if (s <= curvedEnd) {
            x = static_cast<float>(d.meander *
                                   std::sin(2 * kPi * s / d.meanderWavelength + meanderPhase)) *
                taper;
            lastX = x;
        } else {
            // Holds the last curved sample's x so that the finish straight runs exactly along z.
            x = lastX;
        }
        if (i > 0) {
            const float sPrev = s - step;
            float dy = 0;
            // Takes the difference between two tapered hill heights and adds the steady descent of
            // grade. Past curvedEnd dy stays 0, so the finish is level.
            if (s <= curvedEnd)
                dy = -d.grade * step * taper + (hills(s) * taper - hills(sPrev) * taperAt(sPrev));
            // Limits the change and not the height, so the slope holds everywhere. After a clamped
            // step the road keeps its offset from the hill formula instead of jumping back to it.
            dy = std::clamp(dy, -maxRise, maxRise);
            y += dy;
        }
        centre.emplace_back(x, y, s);
    }
    return centre;
}

// Each remaining obstacle is one entry in kinds, so a kind with more copies left is more likely to
// be drawn.
std::vector<ObstacleKind> ShuffleObstacles(const LevelDescription& d, LayoutRandom& rng) {
    std::vector<ObstacleKind> kinds;
    for (const ObstacleKindInfo& kind : kObstacleKinds)
        for (int i = 0; i < d.count(kind.kind); ++i) kinds.push_back(kind.kind);
    // Drawn one by one, never a third of a kind in a row while another kind is left: a run of
    // rocks is a wall of luck, not of skill.
    std::vector<ObstacleKind> order;
    while (!kinds.empty()) {
        std::vector<size_t> allowed;
        for (size_t i = 0; i < kinds.size(); ++i) {
            const size_t n = order.size();
            const bool third = n >= 2 && order[n - 1] == kinds[i] && order[n - 2] == kinds[i];
            if (!third) allowed.push_back(i);
        }
        // Only a kind that already stands twice at the end is left, so the rule has to give way or
        // the loop could not finish.
        if (allowed.empty())
            for (size_t i = 0; i < kinds.size(); ++i) allowed.push_back(i);
        // Int includes its upper end, hence the size minus 1.
        const size_t pick =
            allowed[static_cast<size_t>(rng.Int(0, static_cast<int>(allowed.size()) - 1))];
        order.push_back(kinds[pick]);
        kinds.erase(kinds.begin() + static_cast<long>(pick));
    }
    return order;
}

namespace {

// The same interpolation as FrameAt, for the height alone and on a bare centre line.
float HeightAt(const std::vector<engine::Vector3>& centre, float distance) {
    if (centre.size() < 2) return 0;
    const float step = (centre.back().z - centre.front().z) / static_cast<float>(centre.size() - 1);
    const float u = std::clamp(distance / step, 0.0f, static_cast<float>(centre.size() - 1));
    const size_t i = std::min(static_cast<size_t>(u), centre.size() - 2);
    const float t = u - static_cast<float>(i);
    return centre[i].y + (centre[i + 1].y - centre[i].y) * t;
}

}  // namespace

// PlaceObstacles moves a solid obstacle forward until this holds, but gives up after about minGap.
bool InSight(const LevelDescription& d, const std::vector<engine::Vector3>& centre,
             float distance) {
    // From a rider's eyes `sightDistance` before it to the obstacle's top, over the road between.
    const float from = distance - d.sightDistance;
    // Close to the start, from can be negative; HeightAt then uses the height of the first sample.
    const float eye = HeightAt(centre, from) + 1.2f, top = HeightAt(centre, distance) + 1.0f;
    for (float u = from + d.sampleStep; u < distance; u += d.sampleStep) {
        const float t = (u - from) / d.sightDistance;
        // The sight line is straight between eye and top: with both ends of the road at height 10
        // it runs from 11.2 to 11, so a crest of 11.5 halfway, where the line is at 11.1, hides
        // the obstacle.
        if (HeightAt(centre, u) > eye + (top - eye) * t) return false;
    }
    return true;
}

// Adds up the gaps that the obstacles need and compares them with the free road. Spare room is
// shared out as slack, and a shortage shrinks all gaps alike. order is taken by value because the
// first line rock is removed from it.
std::vector<Placement> PlaceObstacles(const LevelDescription& d,
                                      const std::vector<engine::Vector3>& centre,
                                      std::vector<ObstacleKind> order, LayoutRandom& rng) {
    std::vector<Placement> out;
    // The first line rock stands at the end of the start straight, dead ahead: whoever holds
    // straight from the start meets it within a few seconds.
    int rocks = 0;
    if (d.lineRocks > 0)
        if (auto rock = std::find(order.begin(), order.end(), ObstacleKind::Rock);
            rock != order.end()) {
            // Removed from the order so that the total number of rocks stays as described.
            order.erase(rock);
            Placement p{ObstacleKind::Rock, d.startStraight, 0};
            p.onLine = true;
            out.push_back(p);
            // This rock counts towards lineRocks, so the loop below puts one fewer on the line.
            rocks = 1;
        }
    // Leaves a thrown rider landingClearance to come down before the finish.
    const float racingEnd = d.length - d.finishLine - d.landingClearance;
    // The road a whole chain covers: 3 trampolines 12 apart take 24.
    auto span = [&](ObstacleKind k) {
        return k == ObstacleKind::Trampoline ? d.chainGap * static_cast<float>(d.chain - 1) : 0.0f;
    };
    auto gapAfter = [&](ObstacleKind k) {
        return span(k) + (KindInfo(k).throwsRiders ? d.landingClearance : d.minGap);
    };
    float needed = 0;
    for (ObstacleKind k : order) needed += gapAfter(k);
    // The forks' stretches, with `minGap` either side, are theirs alone: the spread skips them.
    float reserved = 0;
    for (const ForkDescription& f : d.roadForks) reserved += f.length + 2 * d.minGap;
    // Turns a distance on a road without forks into a real one. With a fork at 300 of length 80
    // and a minGap of 15, 290 becomes 400, 5 past the reserved stretch just as it was 5 into it.
    // Forks must be in order, since each comparison uses the distance already shifted by those
    // before. The footprint moves a whole chain when only its end would reach the fork.
    auto pastForks = [&](float distance, float footprint) {
        for (const ForkDescription& f : d.roadForks)
            if (distance + footprint >= f.at - d.minGap) distance += f.length + 2 * d.minGap;
        return distance;
    };
    const float room = racingEnd - d.obstacleStart - reserved;
    // At most one of slack and squeeze takes effect. Ten obstacles needing 800 of 1000 get a slack
    // of 20 each; a need of 1200 in a room of 900 gives no slack and gaps at 0.75 of their size.
    const float slack = order.empty() ? 0 : std::max(0.0f, room - needed) / order.size();
    const float squeeze = needed > room && needed > 0 ? room / needed : 1.0f;
    const float reach = d.width * 0.5f - d.edgeMargin;
    float at = d.obstacleStart;
    for (ObstacleKind k : order) {
        const float jitter = static_cast<float>(rng.Range(0, slack));
        // at counts road without forks, so pastForks applies only to the placed copy and never to
        // the running position.
        Placement p{k, pastForks(at + jitter, span(k)), 0};
        // A solid one hidden behind a crest moves on until a rider can see it coming.
        if (KindInfo(k).blocksLanes)
            for (float nudge = 0; nudge < d.minGap && !InSight(d, centre, p.distance);
                 nudge += d.sampleStep)
                p.distance += d.sampleStep;
        p.lateral = KindInfo(k).keepsToMiddle ? static_cast<float>(rng.Range(-reach, reach) * 0.5)
                                              : static_cast<float>(rng.Range(-reach, reach));
        // rocks++ runs for each rock and compares the count before it: with lineRocks at 2 and one
        // placed above, the next rock goes on the line and the one after does not. This replaces
        // the lateral already drawn.
        if (k == ObstacleKind::Rock && rocks++ < d.lineRocks) {
            p.lateral = static_cast<float>(rng.Range(-0.6, 0.6));
            p.onLine = true;
        }
        out.push_back(p);
        // A chain: each trampoline throws the rider onto the next.
        if (k == ObstacleKind::Trampoline)
            for (int c = 1; c < d.chain; ++c)
                out.push_back({k, p.distance + d.chainGap * static_cast<float>(c), p.lateral});
        // Jitter is left out of the running position. As it is at most slack, the next obstacle's
        // start still lies a full, possibly squeezed, gap beyond this one, before any move for
        // sight.
        at += (gapAfter(k) * squeeze) + slack;
    }
    return out;
}

// Gives obstacles of some kinds a partner on the other side. A pairsFrom of 0 means a kind is not
// paired; otherwise the description must ask for at least that many. Rocks on the racing line stay
// single.
void PairObstacles(const LevelDescription& d, std::vector<Placement>& obstacles,
                   LayoutRandom& rng) {
    // One to each side of the track with the middle open.
    const float halfWidth = d.width * 0.5f;
    const float reach = halfWidth - d.edgeMargin;
    // Fixed before the loop, so that the partners added at the end are not paired in turn.
    const size_t firstPass = obstacles.size();
    for (size_t i = 0; i < firstPass; ++i) {
        Placement& p = obstacles[i];
        const int pairsFrom = KindInfo(p.kind).pairsFrom;
        if (pairsFrom == 0 || d.count(p.kind) < pairsFrom || p.onLine) continue;
        const float side = p.lateral < 0 ? -1.0f : 1.0f;
        // Pushes the obstacle outwards to open the middle: with a half width of 10, a lateral of
        // -2 becomes -4.5 and its partner stands at 3.6. The clamp needs reach to be no smaller
        // than 0.45 of halfWidth.
        p.lateral = side * std::clamp(std::fabs(p.lateral), 0.45f * halfWidth, reach);
        // Built in full before the push_back, which may move the vector and leave p dangling. A
        // partner is at most 9 further on, within the 10 that LayWayPoints treats as one gate.
        const Placement second{p.kind, p.distance + static_cast<float>(rng.Range(4, 9)),
                               -p.lateral * 0.8f};
        obstacles.push_back(second);
    }
}

// Starts a pack in rows of two just ahead of the player and spreads the other bots over the road
// to the finish. It reads out.obstacles and out.finishDistance, so both must be complete.
void PlaceRiders(const LevelDescription& d, LevelLayout& out, LayoutRandom& rng) {
    const float halfWidth = d.width * 0.5f;
    out.player = {d.playerStart, 0};
    const int pack = std::min(d.pack, d.bots);
    for (int i = 0; i < pack; ++i) {
        const int row = i / 2;
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        // The right-hand rider of a row starts half a gridSpacing further on than the left: bot 3
        // is in row 1, 1.5 spacings past the first.
        const float s = d.playerStart + d.packDistance + d.gridSpacing * static_cast<float>(row) +
                        (i % 2) * d.gridSpacing * 0.5f + static_cast<float>(rng.Range(0, 1));
        out.bots.push_back(
            {s, side * halfWidth * 0.45f + static_cast<float>(rng.Range(-0.5, 0.5))});
    }
    const int spread = d.bots - pack;
    // Rounds the rows up, so a pack of 5 takes 3 rows, and starts the spread 50 beyond them.
    const float spreadStart =
        d.playerStart + d.packDistance + d.gridSpacing * static_cast<float>((pack + 1) / 2) + 50;
    const float spreadEnd = out.finishDistance - 120;
    for (int i = 0; i < spread; ++i) {
        // A single bot goes halfway, which also avoids dividing by zero.
        const float t = spread == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(spread - 1);
        const float s =
            spreadStart + (spreadEnd - spreadStart) * t + static_cast<float>(rng.Range(-10, 10));
        // Drawn once per bot, so that moving it past a pad below uses no further random numbers.
        const float wish = static_cast<float>(rng.Range(-halfWidth * 0.5, halfWidth * 0.5));
        // Never on top of a rock or a wall, nor on a fork's divider.
        auto place = [&](float at) {
            // Near a fork the wish only picks the branch, by the side of the divider it falls on;
            // the search then stays within that branch.
            if (const ForkDescription* f = ForkAt(d, at, 6)) {
                float from = 0, to = 0;
                BranchRange(d, *f, wish < f->divider ? -1 : 1, d.laneClearance, from, to);
                return FreeLateralIn(d, out.obstacles, at, 6, wish, from, to);
            }
            return FreeLateral(d, out.obstacles, at, 6, wish);
        };
        Spot bot{s, place(s)};
        // Nor on a trampoline's pad, which would throw it up for as long as it waits there: it
        // waits just past the pad instead.
        for (bool moved = true; moved;) {
            // Starts another pass after a move, because the new spot may lie on a pad that was
            // already checked.
            moved = false;
            for (const Placement& p : out.obstacles)
                if (p.kind == ObstacleKind::Trampoline &&
                    std::fabs(p.distance - bot.distance) < 5 &&
                    std::fabs(p.lateral - bot.lateral) <
                        d.halfWidth(ObstacleKind::Trampoline) + 1) {
                    // The pad was less than 5 away, so 6 past it clears that pad and moves the bot
                    // forward by more than 1. It cannot go back and forth between pads, and the
                    // loop ends.
                    bot.distance = p.distance + 6;
                    bot.lateral = place(bot.distance);
                    moved = true;
                }
        }
        out.bots.push_back(bot);
    }
}

// Returns a pointer into d.roadForks, valid while that list is unchanged, or null when no fork
// covers the distance. margin is passed on to Covers.
const ForkDescription* ForkAt(const LevelDescription& d, float distance, float margin) {
    for (const ForkDescription& f : d.roadForks)
        if (f.Covers(distance, margin)) return &f;
    return nullptr;
}

// The lateral range that keeps clearance from both the rail and the divider; a negative side is
// the left branch. If the right branch runs from 1 to 10, a clearance of 2 gives 3 to 8, while 5
// would cross over as 6 to 5 and becomes 5.5 for both ends.
void BranchRange(const LevelDescription& d, const ForkDescription& f, int side, float clearance,
                 float& from, float& to) {
    const float half = d.width * 0.5f;
    from = side < 0 ? -half + clearance : f.BranchInner(1) + clearance;
    to = side < 0 ? f.BranchInner(-1) - clearance : half - clearance;
    // A branch narrower than the lane: its middle.
    if (from > to) from = to = (from + to) * 0.5f;
}

namespace {

float BranchMiddle(const LevelDescription& d, const ForkDescription& f, int side) {
    float from = 0, to = 0;
    BranchRange(d, f, side, 0, from, to);
    return (from + to) * 0.5f;
}

}  // namespace

// Adds each fork's own pads and rocks, marked with the fork's index, on the stretches that
// PlaceObstacles left free.
void PlaceForks(const LevelDescription& d, std::vector<Placement>& obstacles, LayoutRandom& rng) {
    for (size_t k = 0; k < d.roadForks.size(); ++k) {
        const ForkDescription& f = d.roadForks[k];
        const int fork = static_cast<int>(k);
        const float middle = BranchMiddle(d, f, f.fastSide);
        // The pads throw riders down the middle of the fast branch...
        for (int i = 0; i < f.pads; ++i) {
            Placement pad{ObstacleKind::Trampoline,
                          f.at + f.padStart + f.padGap * static_cast<float>(i), middle};
            pad.fork = fork;
            obstacles.push_back(pad);
        }
        // ...to land among rocks, to one side of the line and then the other, each clear of the
        // divider and the rail.
        float from = 0, to = 0;
        // Half a rock plus a small margin as clearance keeps its edge, not just its centre, off
        // the divider and the rail.
        BranchRange(d, f, f.fastSide, d.halfWidth(ObstacleKind::Rock) + 0.3f, from, to);
        float side = rng.Int(0, 1) == 0 ? -1.0f : 1.0f;
        float at = f.at + f.rocksFrom;
        // Rocks stop 5 before the fork ends, so a short fork may get fewer than f.rocks.
        for (int i = 0; i < f.rocks && at < f.at + f.length - 5; ++i) {
            const float off = f.rockOffset + static_cast<float>(rng.Range(0, 0.5));
            // With the middle at 5, offsets of 1.7 put the rocks at 3.3 and then 6.7, unless the
            // branch is too narrow and the clamp pulls them in.
            Placement rock{ObstacleKind::Rock, at, std::clamp(middle + side * off, from, to)};
            rock.fork = fork;
            obstacles.push_back(rock);
            side = -side;
            // The gap varies from one to one and a half times rockGap.
            at += f.rockGap + static_cast<float>(rng.Range(0, f.rockGap * 0.5));
        }
    }
}

float FreeLateral(const LevelDescription& d, const std::vector<Placement>& obstacles,
                  float distance, float window, float preferred) {
    // On a road narrower than its clearances the reach becomes 0, which leaves only the middle.
    const float reach = std::max(0.0f, d.width * 0.5f - d.laneClearance);
    return FreeLateralIn(d, obstacles, distance, window, preferred, -reach, reach);
}

// Returns the lateral position from..to that suits a lane best at this distance, looking at solid
// obstacles within window either way. It gives an answer even when everything is blocked, so a
// result alone does not mean the way is free.
float FreeLateralIn(const LevelDescription& d, const std::vector<Placement>& obstacles,
                    float distance, float window, float preferred, float from, float to) {
    struct Block {
        float from, to;
    };
    std::vector<Block> blocks;
    for (const Placement& p : obstacles)
        if (KindInfo(p.kind).blocksLanes && std::fabs(p.distance - distance) <= window) {
            // Widening the obstacle by the lane's clearance lets the lane be tested as a single
            // point.
            const float half = d.halfWidth(p.kind) + d.laneClearance;
            blocks.push_back({p.lateral - half, p.lateral + half});
        }
    // On a 10 cm grid across the reachable width: the spot least inside any block, then the one
    // nearest the wish.
    float best = std::clamp(preferred, from, std::max(from, to)), bestDepth = 1e9f, bestMiss = 1e9f;
    // Rounded inwards so that grid points stay within the range. If none fits, the wish clamped
    // into the range is returned.
    const int first = static_cast<int>(std::ceil(from * 10)),
              last = static_cast<int>(std::floor(to * 10));
    for (int i = first; i <= last; ++i) {
        const float x = static_cast<float>(i) * 0.1f;
        // How far x lies from the nearer edge of a block, for the worst block; 0 outside all of
        // them.
        float depth = 0;
        for (const Block& b : blocks)
            if (x > b.from && x < b.to) depth = std::max(depth, std::min(x - b.from, b.to - x));
        const float miss = std::fabs(x - preferred);
        // The small tolerance treats almost equal depths as a tie, which the wish then decides. A
        // block from -2 to 2 with a wish of 0.5 gives 2, since it is 1.5 away and -2 is 2.5 away.
        if (depth < bestDepth - 1e-4f ||
            (std::fabs(depth - bestDepth) <= 1e-4f && miss < bestMiss)) {
            best = x;
            bestDepth = depth;
            bestMiss = miss;
        }
    }
    return best;
}

// Builds the lane graph in three stages: slots along the road, then one or two points per slot,
// then links. next holds indices into the returned vector, so reordering the points would break
// the links.
std::vector<WayPoint> LayWayPoints(const LevelDescription& d,
                                   const std::vector<Placement>& obstacles, float finishDistance) {
    // Where the lanes must swing: solid obstacles, those within a few metres (a gate) as one.
    struct Swing {
        float distance, window;
    };
    std::vector<float> solid;
    for (const Placement& p : obstacles)
        if (KindInfo(p.kind).blocksLanes && p.distance < finishDistance)
            solid.push_back(p.distance);
    std::sort(solid.begin(), solid.end());
    std::vector<Swing> swings;
    // Groups are measured from their first obstacle, so a long row does not merge into one: 100,
    // 106 and 112 give a group of 100 and 106, and 112 on its own.
    for (size_t i = 0; i < solid.size();) {
        size_t j = i;
        while (j + 1 < solid.size() && solid[j + 1] - solid[i] < 10) ++j;
        const float from = solid[i], to = solid[j];
        // The window reaches 3 past the outer obstacles: the group of 100 and 106 is centred on
        // 103 with a window of 6.
        swings.push_back({(from + to) * 0.5f, (to - from) * 0.5f + 3});
        i = j + 1;
    }
    // A regular slot this near a swing would pull a bot back across before it has passed.
    const float keepOff = 0.3f * d.pointSpacing;
    struct Slot {
        float distance, window;
        bool regular;
    };
    std::vector<Slot> slots;
    // At least two slots, and the last of them falls on the finish.
    const int count = std::max(2, static_cast<int>(finishDistance / d.pointSpacing));
    for (int i = 0; i < count; ++i) {
        const float s = finishDistance * static_cast<float>(i + 1) / static_cast<float>(count);
        bool near = false;
        for (const Swing& w : swings) near |= std::fabs(w.distance - s) < keepOff + w.window;
        // The finish slot is kept even close to a swing, since the lanes have to end there.
        if (!near || i + 1 == count) slots.push_back({s, 8, true});
    }
    for (const Swing& w : swings) slots.push_back({w.distance, w.window, false});
    // Each branch of a fork has its own points from just after the divider's nose to just before
    // its tail, so that no lane cuts across it.
    for (const ForkDescription& f : d.roadForks) {
        slots.push_back({f.at + 2, 3, false});
        slots.push_back({f.at + f.length - 2, 3, false});
    }
    // Links go from one slot to the next, so the slots must be in road order, whatever their
    // source.
    std::sort(slots.begin(), slots.end(),
              [](const Slot& a, const Slot& b) { return a.distance < b.distance; });

    // Forks at evenly spread regular slots, each moved on to the next slot where both branches
    // are free of solid obstacles.
    const int n = static_cast<int>(slots.size());
    const float branch = d.laneBias + d.forkOffset;
    auto forkable = [&](int i) {
        const Slot& slot = slots[static_cast<size_t>(i)];
        // The last slot cannot fork, as the branches must rejoin at a later one. This slot and the
        // next both keep clear of real forks, and FreeLateral has to hand back each wished branch
        // unchanged.
        return i + 1 < n && slot.regular && !ForkAt(d, slot.distance, d.pointSpacing) &&
               !ForkAt(d, slots[static_cast<size_t>(i) + 1].distance, d.pointSpacing) &&
               FreeLateral(d, obstacles, slot.distance, slot.window, -branch) == -branch &&
               FreeLateral(d, obstacles, slot.distance, slot.window, branch) == branch;
    };
    std::vector<int> forkAt;
    for (int f = 0; f < d.forks; ++f) {
        // With 24 slots and 3 forks the first tries are slots 7, 12 and 17. Starting at least 2
        // past the previous fork leaves a single slot between them where the branches meet.
        int i =
            std::max(2 + (n - 4) * (f + 1) / (d.forks + 1), forkAt.empty() ? 0 : forkAt.back() + 2);
        while (i + 1 < n && !forkable(i)) ++i;
        // A fork that finds no slot before the end is left out, so there may be fewer than
        // d.forks.
        if (i + 1 < n) forkAt.push_back(i);
    }
    std::vector<WayPoint> points;
    std::vector<std::vector<int>> groups;
    std::vector<const ForkDescription*> inFork;  // by group: the real fork it lies in
    for (int i = 0; i < n; ++i) {
        const Slot& slot = slots[static_cast<size_t>(i)];
        const int first = static_cast<int>(points.size());
        const bool last = i + 1 == n;
        // A fork splits the lane to either side of the middle, both off the racing line.
        const bool fork = std::find(forkAt.begin(), forkAt.end(), i) != forkAt.end();
        const ForkDescription* real = ForkAt(d, slot.distance);
        // Added once per slot, so that inFork and groups share their indices.
        inFork.push_back(real);
        if (real) {
            // One point in each branch, round that branch's own obstacles.
            for (int side : {-1, 1}) {
                float from = 0, to = 0;
                BranchRange(d, *real, side, d.laneClearance, from, to);
                points.push_back({slot.distance,
                                  FreeLateralIn(d, obstacles, slot.distance, slot.window,
                                                (from + to) * 0.5f, from, to),
                                  {},
                                  false});
            }
            // The left branch comes first in each such pair; the linking below matches branches by
            // that position.
            groups.push_back({first, first + 1});
        } else if (fork) {
            points.push_back({slot.distance, -branch, {}, false});
            points.push_back({slot.distance, branch, {}, false});
            groups.push_back({first, first + 1});
        } else {
            points.push_back({slot.distance,
                              FreeLateral(d, obstacles, slot.distance, slot.window, d.laneBias),
                              {},
                              last});
            groups.push_back({first});
        }
    }
    // Each point leads to the point(s) of the next slot; within a fork, each branch's to its own.
    for (size_t i = 0; i + 1 < groups.size(); ++i) {
        // Two slots in the same real fork have two points each, so {3, 4} and {5, 6} link 3 to 5
        // and 4 to 6. Elsewhere each point leads to all of the next group.
        const bool branches = inFork[i] && inFork[i] == inFork[i + 1];
        for (size_t b = 0; b < groups[i].size(); ++b)
            points[static_cast<size_t>(groups[i][b])].next =
                branches ? std::vector<int>{groups[i + 1][b]} : groups[i + 1];
    }
    return points;
}

// Lays one chain of points without choices. It keeps to the middle of the road except at walls and
// real forks, where fast picks the branch on fastSide and otherwise the other one is taken.
std::vector<WayPoint> LayRacingLine(const LevelDescription& d,
                                    const std::vector<Placement>& obstacles, float finishDistance,
                                    bool fast) {
    // A wall across half the road is passed at its nearer end, as anyone would: it holds a rider
    // that meets it rather than throwing it. Rocks stay on the line.
    struct Pass {
        float distance, lateral;
    };
    std::vector<Pass> passes;
    const float edge = d.width * 0.5f - 1.0f;
    for (const Placement& o : obstacles) {
        if (o.kind != ObstacleKind::Wall || o.distance >= finishDistance) continue;
        const float half = d.halfWidth(o.kind) + 1.5f;
        // Both ends are cut to the road less 1 on each side. On a road 20 wide, a wall at 4 with a
        // half width of 3 gives -0.5 and 8.5, so the line passes at -0.5.
        const float left = std::max(o.lateral - half, -edge),
                    right = std::min(o.lateral + half, edge);
        passes.push_back({o.distance, std::fabs(left) <= std::fabs(right) ? left : right});
    }
    std::vector<Pass> stops;
    const int count = std::max(2, static_cast<int>(finishDistance / d.pointSpacing));
    for (int i = 0; i < count; ++i) {
        const float s = finishDistance * static_cast<float>(i + 1) / static_cast<float>(count);
        bool near = false;
        for (const Pass& p : passes) near |= std::fabs(p.distance - s) < 10;
        // Regular stops sit in the middle of the road, where a divider may stand, so around a fork
        // only the branch stops below are used.
        if (!near && ForkAt(d, s, 10)) continue;
        if (!near || i + 1 == count) stops.push_back({s, 0});
    }
    // Down the middle of one branch of each fork, from its divider's nose to its tail.
    for (const ForkDescription& f : d.roadForks) {
        const float middle = BranchMiddle(d, f, fast ? f.fastSide : -f.fastSide);
        // Stops lie about half a pointSpacing apart: a fork of 80 with a spacing of 20 has 8 steps
        // and 9 stops, both ends included.
        const int steps = std::max(1, static_cast<int>(f.length / (0.5f * d.pointSpacing)));
        for (int i = 0; i <= steps; ++i)
            stops.push_back({f.at + f.length * static_cast<float>(i) / steps, middle});
    }
    stops.insert(stops.end(), passes.begin(), passes.end());
    std::sort(stops.begin(), stops.end(),
              [](const Pass& a, const Pass& b) { return a.distance < b.distance; });
    std::vector<WayPoint> line;
    for (size_t i = 0; i < stops.size(); ++i) {
        const bool last = i + 1 == stops.size();
        line.push_back({stops[i].distance, stops[i].lateral, {}, last});
        // Stops and line share their indices, so the next point is i + 1; the last one leads
        // nowhere.
        if (!last) line.back().next = {static_cast<int>(i) + 1};
    }
    return line;
}

// An object 1.5 off the root with a _size of 2 across reaches 2.5. Objects without a _size add
// nothing, and input that is not an array gives 0.
float TemplateHalfWidth(const nlohmann::json& objects) {
    // The widest drawn part, sideways from the root: the root's direct children carry the shapes.
    float half = 0;
    if (!objects.is_array()) return half;
    for (const nlohmann::json& o : objects) {
        const float x = o.contains("position") ? std::fabs(o["position"][0].get<float>()) : 0.0f;
        for (const nlohmann::json& c : o.value("components", nlohmann::json::array())) {
            const nlohmann::json fields = c.value("fields", nlohmann::json::object());
            if (fields.contains("_size") && fields["_size"].is_array())
                half = std::max(half, x + 0.5f * fields["_size"][0].get<float>());
        }
    }
    return half;
}

LevelLayout BuildLayout(const LevelDescription& d) {
    LevelLayout out;
    LayoutRandom rng(d.seed);
    out.centre = BuildCentreLine(d, rng);
    // The shuffle is an argument, so all its draws come before the first one PlaceObstacles makes.
    out.obstacles = PlaceObstacles(d, out.centre, ShuffleObstacles(d, rng), rng);
    PairObstacles(d, out.obstacles, rng);
    // Set before PlaceRiders, which spreads the bots up to a point short of it.
    out.finishDistance = d.length - d.finishLine;
    out.wallDistance = out.finishDistance + d.wallDistance;
    // Runs after PairObstacles, so that the rocks in the branches do not get partners across the
    // divider, and before the riders and points, which must avoid them.
    PlaceForks(d, out.obstacles, rng);
    PlaceRiders(d, out, rng);
    // From here on nothing is drawn; points and lines follow from the obstacles alone.
    out.points = LayWayPoints(d, out.obstacles, out.finishDistance);
    out.line = LayRacingLine(d, out.obstacles, out.finishDistance);
    // Without forks both lines would be the same, so fastLine stays empty.
    if (!d.roadForks.empty())
        out.fastLine = LayRacingLine(d, out.obstacles, out.finishDistance, true);
    return out;
}

}  // namespace gravelrun::edit
