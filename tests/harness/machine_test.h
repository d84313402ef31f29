// SPDX-License-Identifier: MIT
// A GoogleTest fixture around one harness machine, for tests that call the
// platform directly after Boot: the machine has a fresh directory of its own.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "harness/machine.h"

namespace harness {

class MachineTest : public ::testing::Test {
protected:
    MachineTest() { machine_.OwnDirectory(); }

    void Boot() { machine_.Boot(); }
    void WriteFile(const std::string& name, const std::string& bytes) { machine_.WriteFile(name, bytes); }

    Machine machine_;
    platform::Config& config_ = machine_.config.machine; // edited before Boot
    Machine& host_ = machine_;                           // what the machine told its host
};

} // namespace harness
