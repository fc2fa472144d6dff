# The Windows build: which Linux-only sources give way, and the Win32 files that replace
# them (src/platform/win32/). Included by the top CMakeLists.txt when WIN32.

# Linux pieces: ttys and termios, udev, inotify/eventfd, XDG places, signalfd.
set(ZELPO_LINUX_ONLY_CORE
  "/src/serial/(TtyDevice|LineWaiter|LineErrors|TermiosSettings|CustomBitRate|UdevTtys|DeviceWatcher|SystemPortSource|PortMap|VirtualPorts)\\.cpp$|/src/app/FileLocations\\.cpp$|/src/profile/Backups\\.cpp$")
set(ZELPO_LINUX_ONLY_CLI "/src/cli/(Interrupts|PublishedDevice|MonitorFile)\\.cpp$")

list(FILTER ZELPO_CORE_SOURCES EXCLUDE REGEX "${ZELPO_LINUX_ONLY_CORE}")
file(GLOB_RECURSE ZELPO_WIN32_CORE_SOURCES CONFIGURE_DEPENDS
  src/platform/win32/serial/*.cpp src/platform/win32/app/*.cpp
  src/platform/win32/profile/*.cpp)
list(APPEND ZELPO_CORE_SOURCES ${ZELPO_WIN32_CORE_SOURCES})
file(GLOB_RECURSE ZELPO_WIN32_CLI_SOURCES CONFIGURE_DEPENDS src/platform/win32/cli/*.cpp)

# Headers whose private parts differ by platform (a handle where Linux keeps a descriptor)
# have a Win32 version here, found before the Linux one.
set(ZELPO_WIN32_INCLUDE ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/win32/include)
