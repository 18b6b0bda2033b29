// Test entry: a QCoreApplication exists for the whole run, so socket
// notifiers have an event dispatcher to register with.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
