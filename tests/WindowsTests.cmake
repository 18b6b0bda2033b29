# The tests of a Windows build: the core's unit tests that need neither
# widgets nor Qt, the platform layers' own tests, and the endpoint and the
# searches on loopback. Each program runs whole, through Wine in a cross build
# (scripts/windows-tests.sh prints what each one skipped, and why).
add_library(trelvix_test_support STATIC
  support/WinPlainUdp.cpp
  support/WinPump.cpp
  support/Wine.cpp
)
target_include_directories(trelvix_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(trelvix_test_support PUBLIC trelvix_core GTest::gtest ws2_32)

add_executable(unit_tests
  unit/AdapterSelectionTest.cpp
  unit/AdaptersInfoListingTest.cpp
  unit/AddressConflictsTest.cpp
  unit/AddressOctetsTest.cpp
  unit/BroadcastFrameTest.cpp
  unit/BroadcastSequencesTest.cpp
  unit/CyclicDriverTest.cpp
  unit/DatagramDispatcherTest.cpp
  unit/DeviceTableTest.cpp
  unit/EndpointAddressTest.cpp
  unit/EndpointFailureTest.cpp
  unit/HexBytesTest.cpp
  unit/NetworkSettingsTest.cpp
  unit/PlainEditorTest.cpp
  unit/RowFilterTest.cpp
  unit/SearchLimitsTest.cpp
  unit/SocketErrorsTest.cpp
  unit/TempIpAssignmentTest.cpp
  unit/UdpSocketThreadTest.cpp
  unit/Utf8TextTest.cpp
  unit/WriteOutcomeTest.cpp
  unit/XPortCodecTest.cpp
  unit/XPortSearchTest.cpp
  windows/IpHelperArpCacheTest.cpp
  windows/WinDataFoldersTest.cpp
)
target_link_libraries(unit_tests PRIVATE trelvix_test_support GTest::gmock GTest::gtest_main)

add_executable(integration_tests
  integration/EndpointLoopbackTest.cpp
  integration/LoopbackSearchTest.cpp
  windows/WinNotificationWindowTest.cpp
  windows/WinPortOneConnectorTest.cpp
)
target_link_libraries(integration_tests PRIVATE trelvix_sim_devices trelvix_test_support
                      GTest::gtest_main)

# CTest runs each program whole (through the cross build's emulator, Wine),
# in the build's own Wine prefix that scripts/windows-tests.sh sets up.
add_test(NAME unit_tests COMMAND unit_tests)
add_test(NAME integration_tests COMMAND integration_tests)
if(CMAKE_CROSSCOMPILING)
  set_tests_properties(unit_tests integration_tests PROPERTIES
    ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;WINEDEBUG=-all")
endif()
