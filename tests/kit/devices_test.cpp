// The window hosts' devices: a game-controller button pressed and released between two frames
// counts as held for one frame, as a key tap does, so no device loses a quick press. Driven by
// SDL's own virtual game controller and SDL's key events, read as the hosts read them.
#include <gtest/gtest.h>

#include "kit/kit.h"
#include "kit/state.h"

namespace {

using kit::detail::HandleDeviceEvent;
using kit::detail::ReadHeldDevices;

class DevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no controller support: " << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        Pump();   // the controller's arrival opens it, as a plugged-in pad is opened
        Frame();
    }
    void TearDown() override {
        kit::detail::CloseController();
        if (joystick) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        kit::detail::State().keys.fill(false);
        kit::detail::State().controllerBits = 0;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // The host's handling of the window's events between two frames.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleDeviceEvent(e);
    }
    // The devices as one frame reads them: pad 1's bits.
    uint32_t Frame() {
        ReadHeldDevices();
        return kit::PadBits();
    }
    void Button(int button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0), 0) << SDL_GetError();
        SDL_JoystickUpdate();
        Pump();
    }
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(DevicesTest, AControllerButtonTappedBetweenFramesIsHeldForOneFrame) {
    const struct {
        SDL_GameControllerButton button;
        uint32_t bit;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_B, 0x20},            // button 2: the jump
        {SDL_CONTROLLER_BUTTON_A, 0x10},
        {SDL_CONTROLLER_BUTTON_START, 0x800},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x2},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x8},
    };
    for (const auto& c : cases) {
        Button(c.button, true);
        Button(c.button, false);
        EXPECT_EQ(Frame(), c.bit) << SDL_GameControllerGetStringForButton(c.button);
        EXPECT_EQ(Frame(), 0u) << SDL_GameControllerGetStringForButton(c.button) << ": held past its one frame";
    }
}

TEST_F(DevicesTest, AHeldControllerButtonStaysHeldUntilReleased) {
    Button(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(Frame(), 0x40u);
    EXPECT_EQ(Frame(), 0x40u);
    Button(SDL_CONTROLLER_BUTTON_X, false);
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(DevicesTest, AKeyTappedBetweenFramesIsHeldForOneFrameToo) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_X;   // button 2
    HandleDeviceEvent(down);
    EXPECT_EQ(Frame(), 0x20u);
    EXPECT_EQ(Frame(), 0u);
}

}  // namespace
