#!/usr/bin/env python3
"""Synthesises the game's sounds into content/Sounds/ (mono, 22050 Hz, 16-bit WAV).

Every sound is made here from sine, triangle, square and noise waves; nothing is sampled. The output is
the same on every run (the noise is seeded), so the committed files can be checked against this script:

    python3 tools/make_sounds.py [OUTPUT_DIR]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def seconds(n):
    return int(round(n * RATE))


def sine(phase):
    return math.sin(2 * math.pi * phase)


def triangle(phase):
    p = phase % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


def square(phase, duty=0.5):
    """A pulse wave with its average taken out, so narrow pulses add no offset."""
    return (1.0 if phase % 1.0 < duty else -1.0) - (2 * duty - 1)


def note(name):
    """Frequency of a note such as "A4" or "C#5"."""
    steps = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0,
             "A#": 1, "B": 2}
    return 440.0 * 2 ** ((steps[name[:-1]] + 12 * (int(name[-1]) - 4)) / 12)


def sweep(length, start_hz, end_hz, wave_fn, decay):
    """A tone gliding from start_hz to end_hz (exponentially) and dying away at `decay` per second."""
    out, phase = [], 0.0
    n = seconds(length)
    for i in range(n):
        t = i / RATE
        hz = start_hz * (end_hz / start_hz) ** (i / n)
        phase += hz / RATE
        attack = min(1.0, i / (0.002 * RATE))
        out.append(wave_fn(phase) * attack * math.exp(-decay * t))
    return out


def mix(*layers):
    n = max(len(layer) for layer in layers)
    return [sum(layer[i] for layer in layers if i < len(layer)) for i in range(n)]


def scaled(samples, gain):
    return [s * gain for s in samples]


def faded_out(samples, length=0.008):
    """Ends a one-shot at silence so it never clicks when it stops."""
    n = min(len(samples), seconds(length))
    return samples[: len(samples) - n] + [s * (n - 1 - i) / n for i, s in enumerate(samples[len(samples) - n :])]


def normalised(samples, peak=0.8):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def click(hz, length, decay, rng):
    tone = sweep(length, hz, hz * 0.8, sine, decay)
    tick = [rng.uniform(-1, 1) * math.exp(-i / (0.0015 * RATE)) for i in range(seconds(0.004))]
    return normalised(mix(tone, scaled(tick, 0.4)), 0.7)


def explosion(rng):
    n = seconds(0.9)
    out, low, rumble_phase = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        cutoff = 0.35 * math.exp(-3.0 * t) + 0.02  # one-pole low-pass closing as the blast fades
        low += cutoff * (rng.uniform(-1, 1) - low)
        rumble_phase += (60 - 25 * t) / RATE
        envelope = min(1.0, i / (0.004 * RATE)) * math.exp(-4.0 * t)
        out.append((low * 3.0 + 0.5 * sine(rumble_phase)) * envelope)
    return normalised(out, 0.85)


def pickup():
    first = sweep(0.07, note("E6"), note("E6"), triangle, 12)
    second = sweep(0.16, note("B6"), note("B6"), triangle, 14)
    out = first + second
    return normalised(mix(out, scaled(sweep(0.23, note("E7"), note("E7"), sine, 18), 0.25)), 0.7)


class Loop:
    """A seamless loop: notes that ring past the end carry on from the start."""

    def __init__(self, beats, bpm):
        self.beat = 60.0 / bpm
        self.samples = [0.0] * seconds(beats * self.beat)

    def add(self, at_beat, sound, gain=1.0):
        start, n = seconds(at_beat * self.beat), len(self.samples)
        for i, s in enumerate(sound):
            self.samples[(start + i) % n] += s * gain

    def tone(self, at_beat, beats, hz, wave_fn, gain, decay=3.0):
        length = beats * self.beat
        sound, phase = [], 0.0
        for i in range(seconds(length)):
            t = i / RATE
            phase += hz / RATE
            envelope = min(1.0, t / 0.01) * math.exp(-decay * t) * min(1.0, (length - t) / 0.02)
            sound.append(wave_fn(phase) * envelope)
        self.add(at_beat, sound, gain)


def kick():
    return sweep(0.18, 120, 45, sine, 14)


def hat(rng):
    return [rng.uniform(-1, 1) * math.exp(-i / (0.012 * RATE)) for i in range(seconds(0.05))]


def menu_music():
    """A calm A minor arpeggio over soft chords: 8 beats at 120 BPM (4 s)."""
    loop = Loop(8, 120)
    chords = [("A3", "C4", "E4"), ("F3", "A3", "C4"), ("C3", "E3", "G3"), ("G3", "B3", "D4")]
    for bar, chord in enumerate(chords):
        for name in chord:
            loop.tone(bar * 2, 2, note(name), triangle, 0.12, decay=0.6)
        arpeggio = [chord[0], chord[1], chord[2], chord[1]]
        for step, name in enumerate(arpeggio):
            hz = note(name[:-1] + str(int(name[-1]) + 1))
            loop.tone(bar * 2 + step * 0.5, 0.5, hz, sine, 0.2, decay=4.0)
    return normalised(loop.samples, 0.6)


def level_music(rng):
    """A driving E minor groove: 8 beats at 140 BPM (about 3.4 s)."""
    loop = Loop(8, 140)
    bass = ["E2", "E2", "G2", "E2", "D2", "D2", "B1", "D2"]
    for step in range(16):
        loop.tone(step * 0.5, 0.45, note(bass[step // 2]), lambda p: square(p, 0.3), 0.18, decay=2.0)
        loop.add(step * 0.5 + 0.25, hat(rng), 0.08)
    for beat in range(8):
        loop.add(beat, kick(), 0.6 if beat % 2 == 0 else 0.45)
    lead = [("B4", 0, 1.5), ("G4", 1.5, 0.5), ("A4", 2, 1), ("B4", 3, 1), ("D5", 4, 1.5), ("B4", 5.5, 0.5),
            ("A4", 6, 2)]
    for name, at, beats in lead:
        loop.tone(at, beats, note(name), triangle, 0.16, decay=1.5)
    return normalised(loop.samples, 0.7)


def hit(rng):
    """A short thud: a falling sine under a burst of noise."""
    thud = sweep(0.12, 180, 70, sine, 30)
    noise = [rng.uniform(-1, 1) * math.exp(-i / (0.01 * RATE)) for i in range(seconds(0.05))]
    return normalised(mix(thud, scaled(noise, 0.5)), 0.75)


def laser_beam():
    """A buzzing beam that loops without a seam: every part turns a whole number of times a second."""
    out = []
    for i in range(seconds(1.0)):
        t = i / RATE
        wobble = 0.75 + 0.25 * sine(8 * t)
        out.append((sine(220 * t) + 0.5 * square(330 * t, 0.4) + 0.25 * sine(660 * t)) * wobble)
    return normalised(out, 0.5)


def jingle(names, step, wave_fn, decay):
    """Notes one after another, each ringing on under the next."""
    out = [0.0] * seconds(step * (len(names) - 1) + 0.45)
    for k, name in enumerate(names):
        tone = sweep(0.45, note(name), note(name), wave_fn, decay)
        start = seconds(step * k)
        for i, v in enumerate(tone):
            if start + i < len(out):
                out[start + i] += v
    return normalised(out, 0.7)


def alarm():
    """A two-tone siren, four turns."""
    out = []
    for turn in range(4):
        for name in ("A5", "E5"):
            out += sweep(0.1, note(name), note(name), lambda p: square(p, 0.5), 2)
    return normalised(out, 0.5)


def swish(rng, rising):
    """Noise through a low-pass that opens (or closes) as it plays."""
    n, low, out = seconds(0.15), 0.0, []
    for i in range(n):
        share = i / n if rising else 1 - i / n
        low += (0.05 + 0.5 * share) * (rng.uniform(-1, 1) - low)
        out.append(low * math.sin(math.pi * i / n))
    return normalised(out, 0.6)


def write(folder, name, samples):
    path = os.path.join(folder, name + ".wav")
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print(f"{path}: {len(samples) / RATE:.3f} s, {os.path.getsize(path)} bytes")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "Sounds")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20240611)
    write(folder, "ButtonClick1", faded_out(click(1800, 0.03, 160, rng)))
    write(folder, "ButtonClick2", faded_out(click(1150, 0.045, 110, rng)))
    write(folder, "ButtonClick3", faded_out(normalised(sweep(0.05, 1500, 550, triangle, 70), 0.7)))
    write(folder, "Shot", faded_out(normalised(sweep(0.16, 1700, 260, lambda p: square(p, 0.35), 18), 0.55)))
    write(folder, "Explosion", faded_out(explosion(rng)))
    write(folder, "Pickup", faded_out(pickup()))
    write(folder, "MusicMenu", menu_music())
    write(folder, "MusicLevel", level_music(rng))
    # Later sounds draw from their own generator, so the ones above stay as they were.
    more = random.Random(20240612)
    write(folder, "Hit", faded_out(hit(more)))
    write(folder, "LaserBeam", laser_beam())
    write(folder, "Win", faded_out(jingle(["C5", "E5", "G5", "C6"], 0.12, triangle, 5)))
    write(folder, "Lose", faded_out(jingle(["G4", "F#4", "F4", "E4"], 0.18, lambda p: square(p, 0.5), 4)))
    write(folder, "Alarm", faded_out(alarm()))
    write(folder, "PowerUp", faded_out(normalised(sweep(0.35, 400, 1600, triangle, 4), 0.6)))
    write(folder, "SwishIn", faded_out(swish(more, True)))
    write(folder, "SwishOut", faded_out(swish(more, False)))


if __name__ == "__main__":
    main()
