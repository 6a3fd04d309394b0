// Resource identifiers of Backeye.exe, shared by the resource script and the program.
#pragma once

#define IDS_APP_TITLE 103 // window title
#define IDI_BACKEYE 107   // program icon
#define IDC_BACKEYE 109   // window class name; also the (absent) accelerator table
