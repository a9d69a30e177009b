// The hospital's test fixture, built into this executable too: each test folder is its
// own executable and the support library holds no game code.
#include "tests/game/hospital/HospitalWorld.cpp"
