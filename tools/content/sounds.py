# SPDX-License-Identifier: GPL-3.0-or-later
"""Synthesises the game's sound clips into 16-bit 44.1 kHz mono WAV files.

Every clip is normalised to the same peak (-3 dBFS, safely below clipping) and gets short
fades at both ends so it starts and stops without a click.
"""

import hashlib
import math
import os
import random
import struct
import wave

RATE = 44100
PEAK = 10 ** (-3 / 20)


def _silence(seconds):
    return [0.0] * int(seconds * RATE)


def _add(buf, start, samples, gain=1.0):
    i0 = int(start * RATE)
    for i, s in enumerate(samples):
        if i0 + i < len(buf):
            buf[i0 + i] += s * gain


def _noise_burst(seconds, decay, rng, low=0.0, high=1.0):
    """White noise through a one-pole low-pass (high) and high-pass (low) pair, decaying."""
    n = int(seconds * RATE)
    out, lp, hp_prev, hp = [], 0.0, 0.0, 0.0
    a_lp = high
    a_hp = low
    for i in range(n):
        x = rng.uniform(-1, 1)
        lp += a_lp * (x - lp)
        hp = (1 - a_hp) * (hp + lp - hp_prev)
        hp_prev = lp
        out.append(hp * math.exp(-i / (decay * RATE)))
    return out


def _tone(freq, seconds, decay, partials=((1, 1.0),), vibrato=0.0, attack=0.005):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-t / decay)
        f = freq * (1 + vibrato * math.sin(2 * math.pi * 5.5 * t))
        out.append(env * sum(g * math.sin(2 * math.pi * f * k * t) for k, g in partials))
    return out


def _finish(buf, drive=1.0, fade_in=0.003, fade_out=0.02):
    if drive > 1.0:  # soft saturation: clips the game plays quietly still carry
        top = max(abs(s) for s in buf) or 1.0
        buf = [math.tanh(drive * s / top) for s in buf]
    n_in, n_out = int(fade_in * RATE), int(fade_out * RATE)
    for i in range(min(n_in, len(buf))):
        buf[i] *= i / n_in
    for i in range(min(n_out, len(buf))):
        buf[-1 - i] *= i / n_out
    peak = max(abs(s) for s in buf) or 1.0
    return [s * PEAK / peak for s in buf]


def throwing_card(rng):
    buf = _silence(0.2)
    _add(buf, 0.0, _noise_burst(0.18, 0.03, rng, low=0.08, high=0.55))
    _add(buf, 0.004, _tone(170, 0.12, 0.025), 0.35)
    return buf


def made_pisti(rng):
    buf = _silence(1.1)
    bell = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
    for i, f in enumerate((1046.5, 1318.5, 1568.0, 2093.0)):
        _add(buf, i * 0.08, _tone(f, 0.8, 0.28, bell), 0.5)
    for i in range(10):  # a little glitter on top
        _add(buf, 0.3 + i * 0.05, _tone(rng.uniform(3000, 5200), 0.12, 0.03), 0.08)
    return buf


def win_game(rng):
    buf = _silence(2.2)
    brass = ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25), (5, 0.15), (6, 0.08))
    notes = [(392.0, 0.0, 0.16), (523.25, 0.16, 0.16), (659.25, 0.32, 0.16), (783.99, 0.48, 0.3)]
    for f, t, d in notes:
        _add(buf, t, _tone(f, d + 0.1, d * 1.5, brass, attack=0.015), 0.45)
    for f in (523.25, 659.25, 783.99, 1046.5):  # final chord, held with a slight vibrato
        _add(buf, 0.82, _tone(f, 1.35, 0.7, brass, vibrato=0.004, attack=0.03), 0.3)
    return buf


def applause(rng):
    seconds = 3.2
    buf = _silence(seconds)
    t = 0.0
    while t < seconds - 0.05:
        # Claps thicken quickly, then thin out as the crowd stops.
        swell = min(1.0, t / 0.4) * (1.0 if t < 2.0 else max(0.0, 1 - (t - 2.0) / 1.15))
        _add(buf, t, _noise_burst(0.03, 0.006, rng, low=0.25, high=rng.uniform(0.5, 0.9)),
             swell * rng.uniform(0.3, 1.0))
        t += rng.expovariate(70)
    return buf


def card_landed(rng):
    buf = _silence(0.5)
    for i in range(4):
        _add(buf, i * 0.045, _noise_burst(0.12, 0.03, rng, low=0.1, high=0.45 - i * 0.06), 1.0 - i * 0.15)
    _add(buf, 0.17, _tone(120, 0.2, 0.05), 0.5)
    return buf


def token_sound(rng):
    buf = _silence(0.42)
    metal = ((1, 1.0), (1.5, 0.45), (2.76, 0.3), (4.1, 0.12))
    _add(buf, 0.0, _tone(1975.5, 0.3, 0.07, metal), 0.6)
    _add(buf, 0.07, _tone(2637.0, 0.34, 0.09, metal), 0.6)
    return buf


# Resource name: (synthesiser, drive). The names follow the sound player's fields; the card
# sounds are played at a fifth of full volume, so they are driven hardest.
CLIPS = {
    "ThrowingCard": (throwing_card, 3.0),
    "MadePisti": (made_pisti, 1.5),
    "WinGame": (win_game, 1.5),
    "Applause": (applause, 2.5),
    "CardLanded": (card_landed, 2.5),
    "TokenSound": (token_sound, 1.5),
}


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    os.replace(tmp, path)


def build(out):
    """Synthesises the clips unless this very recipe already made them."""
    os.makedirs(out, exist_ok=True)
    with open(os.path.abspath(__file__), "rb") as f:
        recipe = hashlib.sha256(f.read()).hexdigest()
    stamp = os.path.join(out, ".recipe")
    paths = [os.path.join(out, name + ".wav") for name in CLIPS]
    if os.path.exists(stamp) and open(stamp).read() == recipe and all(map(os.path.exists, paths)):
        return
    for (name, (synth, drive)), path in zip(CLIPS.items(), paths):
        rng = random.Random(name)  # the same clip on every build
        write_wav(path, _finish(synth(rng), drive))
    with open(stamp, "w") as f:
        f.write(recipe)


if __name__ == "__main__":
    import sys
    build(sys.argv[1])
