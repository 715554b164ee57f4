#pragma once
// The demo project started in this process by the real start-up, with a
// main window of its own and the test's clock; everything start-up loads
// is put back after.

#include <gtest/gtest.h>

#include "demo_project.h"
#include "draw/picture_table.h"
#include "platform/game_window.h"
#include "project_dir.h"
#include "scenes/scene_test_util.h"
#include "shell/app_init.h"
#include "shell/main_window.h"
#include "shell/start_state_keeper.h"

namespace testutil {

// The report and the main window that start-up expects to find.
inline void OpenMainWindow() {
  ReportInit("Report_Game.txt");
  MainWindow.m_hWnd = CreateWindowHandle(MainWindowProc);
}

// Ends what start-up began and takes the main window away, with every
// message still queued for it or sent while it closed.
inline void CloseMainWindow() {
  AppExit();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  DestroyWindow(MainWindow.m_hWnd);
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  MainWindow.m_hWnd = nullptr;
}

class DemoStartTest : public ProjectDirTest {
 protected:
  DemoStartTest() { OpenMainWindow(); }
  ~DemoStartTest() override {
    CloseMainWindow();
    InitPictureTable();  // the stage named its backgrounds in it
  }

  void SetUp() override { ASSERT_TRUE(demo::WriteDemoProject(scratch_.path())); }

 private:
  StartStateKeeper keeper_;
  FakeFrameHost frameHost_;
};

}  // namespace testutil
