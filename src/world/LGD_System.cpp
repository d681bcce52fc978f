#include "world/LGD_System.h"

void TKesgSystem::Reset() { *this = TKesgSystem(); }

int TKesgSystem::GetSwitch(int id) const {
  return id >= 1 && id <= SwitchCount() ? Switches[id - 1] : 0;
}

void TKesgSystem::SetSwitch(int id, int value) {
  if (id < 1) return;
  if (id > SwitchCount()) Switches.resize(id, 0);
  Switches[id - 1] = static_cast<uint8_t>(value);
}

int32_t TKesgSystem::GetVariable(int id) const {
  return id >= 1 && id <= VariableCount() ? Variables[id - 1] : 0;
}

void TKesgSystem::SetVariable(int id, int32_t value) {
  if (id < 1) return;
  if (id > VariableCount()) Variables.resize(id, 0);
  Variables[id - 1] = value;
}
