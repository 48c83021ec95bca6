#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/sounds/ as mono 16-bit WAV clips.

Every clip is made from sine, saw and noise generators with envelopes and simple filters; the
noise is seeded, so running the script again writes the same files. Usage: scripts/make_sounds.py
[--out DIR]
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 22050


def seconds(n):
    return int(n * RATE)


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.85 / peak if peak > 0.85 else 1.0
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def envelope(i, n, attack, release):
    """Linear attack over `attack` seconds, exponential-ish release over the last `release`."""
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    left = total - t
    r = min(1.0, left / release) if release > 0 else 1.0
    return a * r * r


def lowpass(samples, cutoff):
    rc = 1.0 / (2 * math.pi * cutoff)
    alpha = (1.0 / RATE) / (rc + 1.0 / RATE)
    out, y = [], 0.0
    for s in samples:
        y += alpha * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, low)]


def noise(n, rng):
    return [rng.uniform(-1, 1) for _ in range(n)]


def loop_crossfade(samples, fade):
    """Blends the end into the start so the clip loops without a click."""
    n = len(samples)
    out = samples[: n - fade]
    for i in range(fade):
        t = i / fade
        out[i] = out[i] * t + samples[n - fade + i] * (1 - t)
    return out


def engine_hum(rng):
    # Whole periods of every partial in one second keep the loop seamless; the game bends the
    # pitch with the speed.
    n = seconds(1.0)
    base = 60.0
    out = []
    for i in range(n):
        t = i / RATE
        saw = 2 * ((base * t) % 1.0) - 1
        s = 0.45 * saw + 0.35 * math.sin(2 * math.pi * 2 * base * t) + 0.2 * math.sin(
            2 * math.pi * 3 * base * t + 0.5)
        s *= 0.8 + 0.2 * math.sin(2 * math.pi * 15 * t)  # the cylinder's throb
        out.append(s)
    out = lowpass(out, 900)
    grit = lowpass(noise(n + seconds(0.1), rng), 400)
    grit = loop_crossfade(grit, seconds(0.1))
    return [0.8 * a + 0.25 * b for a, b in zip(out, grit)]


def gravel(rng):
    n = seconds(1.2)
    bed = highpass(lowpass(noise(n, rng), 2500), 200)
    out = [0.35 * s for s in bed]
    for _ in range(90):  # stones under the tyre
        at = rng.randrange(n - 400)
        amp = rng.uniform(0.3, 1.0)
        freq = rng.uniform(1500, 4000)
        for k in range(300):
            out[at + k] += amp * math.exp(-k / 40.0) * math.sin(2 * math.pi * freq * k / RATE)
    return loop_crossfade(out, seconds(0.1))


def wood(rng):
    n = seconds(1.2)
    out = [0.08 * s for s in lowpass(noise(n, rng), 800)]
    plank = seconds(1.2 / 14)  # fourteen planks a loop
    for p in range(14):
        at = p * plank + rng.randrange(200)
        freq = rng.uniform(140, 190)
        for k in range(min(seconds(0.08), n - at)):
            out[at + k] += 0.9 * math.exp(-k / 300.0) * math.sin(2 * math.pi * freq * k / RATE)
    return loop_crossfade(lowpass(out, 1500), seconds(0.05))


def trampoline(rng):
    n = seconds(0.6)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 180 + 520 * (1 - math.exp(-t * 9)) + 25 * math.sin(2 * math.pi * 14 * t)
        phase += 2 * math.pi * freq / RATE
        out.append(math.sin(phase) * envelope(i, n, 0.005, 0.45))
    thump = [math.sin(2 * math.pi * 70 * i / RATE) * math.exp(-i / 600.0) for i in range(n)]
    return [a + 0.6 * b for a, b in zip(out, thump)]


def crash(rng):
    n = seconds(0.9)
    burst = lowpass(noise(n, rng), 3000)
    out = []
    for i in range(n):
        e = math.exp(-i / seconds(0.18))
        thud = math.sin(2 * math.pi * (55 + 40 * math.exp(-i / 800.0)) * i / RATE) * math.exp(
            -i / seconds(0.25))
        out.append(0.7 * burst[i] * e + 0.9 * thud)
    for _ in range(12):  # bits flying off
        at = rng.randrange(seconds(0.05), seconds(0.6))
        freq = rng.uniform(800, 2500)
        for k in range(min(900, n - at)):
            out[at + k] += 0.3 * math.exp(-k / 150.0) * math.sin(2 * math.pi * freq * k / RATE)
    return out


def knock(rng):
    n = seconds(0.4)
    out = []
    for i in range(n):
        thud = math.sin(2 * math.pi * (90 + 60 * math.exp(-i / 500.0)) * i / RATE)
        clank = math.sin(2 * math.pi * 1240 * i / RATE) + 0.5 * math.sin(2 * math.pi * 1870 * i / RATE)
        out.append(thud * math.exp(-i / seconds(0.08)) + 0.35 * clank * math.exp(-i / seconds(0.05)))
    burst = lowpass(noise(n, rng), 2000)
    return [a + 0.3 * b * math.exp(-i / 900.0) for i, (a, b) in enumerate(zip(out, burst))]


def wall_thud(rng):
    # A dull body-on-boards hit: a low falling thump, a short knock of wood, no ring.
    n = seconds(0.35)
    burst = lowpass(noise(n, rng), 900)
    out = []
    for i in range(n):
        thump = math.sin(2 * math.pi * (48 + 70 * math.exp(-i / 400.0)) * i / RATE)
        out.append(thump * math.exp(-i / seconds(0.07)) + 0.5 * burst[i] * math.exp(-i / 500.0))
    return out


def block(rng):
    n = seconds(0.5)
    out = []
    for i in range(n):
        t = i / RATE
        e = math.exp(-t / 0.12)
        out.append(e * (math.sin(2 * math.pi * 660 * t) + 0.6 * math.sin(2 * math.pi * 990 * t) +
                        0.3 * math.sin(2 * math.pi * 1320 * t)))
    wood_hit = lowpass(noise(n, rng), 1200)
    return [a + 0.5 * b * math.exp(-i / 400.0) for i, (a, b) in enumerate(zip(out, wood_hit))]


def coin(rng):
    n = seconds(0.16)
    out = []
    for i in range(n):
        t = i / RATE
        freq = 988 if t < 0.05 else 1319
        out.append(math.sin(2 * math.pi * freq * t) * envelope(i, n, 0.002, 0.1))
    return out


def click(rng):
    n = seconds(0.04)
    burst = highpass(noise(n, rng), 1500)
    return [(0.6 * burst[i] + math.sin(2 * math.pi * 1800 * i / RATE)) * math.exp(-i / 120.0)
            for i in range(n)]


def melody(notes, note_length, tail, rng, brightness):
    n = seconds(note_length * len(notes) + tail)
    out = [0.0] * n
    for k, freq in enumerate(notes):
        at = seconds(note_length * k)
        length = n - at
        for i in range(length):
            t = i / RATE
            e = min(1.0, t / 0.01) * math.exp(-t / (0.25 if k < len(notes) - 1 else 0.6))
            s = math.sin(2 * math.pi * freq * t) + brightness * math.sin(2 * math.pi * 2 * freq * t)
            out[at + i] += 0.5 * e * s
    return out


def win(rng):
    return melody([523.25, 659.25, 783.99, 1046.5], 0.12, 0.8, rng, 0.35)


def lose(rng):
    return melody([392.0, 369.99, 349.23, 293.66], 0.22, 0.7, rng, 0.1)


CLIPS = {
    "engine_hum.wav": engine_hum,
    "gravel_rumble.wav": gravel,
    "wood_rumble.wav": wood,
    "trampoline.wav": trampoline,
    "crash.wav": crash,
    "knock.wav": knock,
    "bonus_block.wav": block,
    "coin.wav": coin,
    "click.wav": click,
    "win.wav": win,
    "lose.wav": lose,
    "wall_thud.wav": wall_thud,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for seed, (name, make) in enumerate(sorted(CLIPS.items())):
        write(os.path.join(args.out, name), make(random.Random(1000 + seed)))
        print(name)


if __name__ == "__main__":
    main()
