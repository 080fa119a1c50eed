/*
 * Names the messages, exception names, scan lines and window labels for testing a subnet from the
 * PC as the Modbus master. Each entry is a Text made by KORVEX_TEXT, so its key is its own
 * identifier. formatText fills the placeholders %1, %2, ... in order, so the arguments a caller
 * passes must follow each text's numbering.
 */
#pragma once
// Texts of testing a subnet from the PC: running its command list as the
// Modbus master and scanning its bus.
#include "model/texts/text.h"

namespace korvex::texts {

KORVEX_TEXT(ModbusNotMasterSubnet, "Subnet %1 is not a \"Modbus Master\" subnet: only its command list can be tested.");
KORVEX_TEXT(ModbusNoCommands, "Subnet %1 has no commands to run.");
// %2 is the value as it stands in the project and %3 the name of the setting it belongs to.
KORVEX_TEXT(ModbusBadSetting, "Subnet %1 can not be tested: \"%2\" is not a usable value of %3.");
// The same pattern as ModbusBadSetting, shifted by one placeholder because %1 and %2 name the
// command and its subnet.
KORVEX_TEXT(ModbusBadCommand, "Command %1 of subnet %2 can not be sent: \"%3\" is not a usable value of %4.");
KORVEX_TEXT(ModbusPortLost, "The serial port %1 stopped working.");
KORVEX_TEXT(ModbusNoSuchSubnet, "There is no subnet %1: subnets are numbered 1 to 4.");

// Standard exception names.
KORVEX_TEXT(ModbusException01, "Illegal function");
// The suffixes are the exception codes in hexadecimal, as the Modbus standard numbers them, so 0A
// is code 10; codes 07 and 09 have no entry of their own.
KORVEX_TEXT(ModbusException02, "Illegal data address");
KORVEX_TEXT(ModbusException03, "Illegal data value");
KORVEX_TEXT(ModbusException04, "Slave device failure");
KORVEX_TEXT(ModbusException05, "Acknowledge");
KORVEX_TEXT(ModbusException06, "Slave device busy");
KORVEX_TEXT(ModbusException08, "Memory parity error");
KORVEX_TEXT(ModbusException0A, "Gateway path unavailable");
KORVEX_TEXT(ModbusException0B, "Gateway target device failed to respond");
KORVEX_TEXT(ModbusExceptionUnknown, "Unknown exception");

// Scan summary.
KORVEX_TEXT(ModbusScanProgress, "Scanning address %1 of %2 to %3");
// Together with ModbusScanUnknownDevice, this names both ways the addresses that answered and the
// subnet's nodes can disagree: %1 is the node's name, %2 its slave address.
KORVEX_TEXT(ModbusScanSilentNode, "Node \"%1\" (address %2) did not answer.");
KORVEX_TEXT(ModbusScanUnknownDevice, "Address %1 answered but is in no node of the subnet.");
KORVEX_TEXT(ModbusScanDone, "Scan done: %1 device(s) answered.");

// The window.
KORVEX_TEXT(TestSubnetMenu, "Test Subnet...");
KORVEX_TEXT(TestSubnetTitle, "Test Subnet");
KORVEX_TEXT(TestSubnetSubnet, "Subnet");
KORVEX_TEXT(TestSubnetScan, "Scan");
KORVEX_TEXT(TestSubnetRunOnce, "Run Once");
KORVEX_TEXT(TestSubnetRunCyclically, "Run Cyclically");
KORVEX_TEXT(TestSubnetStop, "Stop");
KORVEX_TEXT(TestSubnetAllowWrites, "Allow writes");
KORVEX_TEXT(TestSubnetShowAs, "Show as");
KORVEX_TEXT(TestSubnetNoAnswer, "No answer");
KORVEX_TEXT(TestSubnetDamaged, "Damaged");
KORVEX_TEXT(TestSubnetOk, "OK");
KORVEX_TEXT(TestSubnetSkipped, "Skipped");
// %1 is the name of the exception and %2 its code.
KORVEX_TEXT(TestSubnetException, "%1 (exception %2)");
KORVEX_TEXT(TestSubnetColumnNode, "Node");
KORVEX_TEXT(TestSubnetColumnCommand, "Command");
KORVEX_TEXT(TestSubnetColumnSlave, "Slave");
KORVEX_TEXT(TestSubnetColumnFunction, "Function");
KORVEX_TEXT(TestSubnetColumnStart, "Start");
KORVEX_TEXT(TestSubnetColumnCount, "Count");
KORVEX_TEXT(TestSubnetColumnStatus, "Status");
KORVEX_TEXT(TestSubnetColumnTime, "Time (ms)");
KORVEX_TEXT(TestSubnetColumnData, "Data");
KORVEX_TEXT(TestSubnetColumnValues, "Values");
KORVEX_TEXT(TestSubnetNoMasterSubnet, "The project has no \"Modbus Master\" subnet to test.");
KORVEX_TEXT(TestSubnetScanFound, "Address %1 answered.");
// %2 is the exception code and %3 its name.
KORVEX_TEXT(TestSubnetScanFoundException, "Address %1 answered with exception %2 (%3).");

// The "Show as" list of the Values column.
KORVEX_TEXT(ValueViewUnsigned, "Unsigned 16-bit");
KORVEX_TEXT(ValueViewSigned, "Signed 16-bit");
KORVEX_TEXT(ValueViewHex, "Hexadecimal");
// High word first means the first of the two 16-bit registers holds the upper 16 bits: the
// registers 0x0001, 0x0000 read as 65536 here and as 1 low word first.
KORVEX_TEXT(ValueViewInt32High, "32-bit integer, high word first");
KORVEX_TEXT(ValueViewInt32Low, "32-bit integer, low word first");
KORVEX_TEXT(ValueViewFloatHigh, "32-bit float, high word first");
KORVEX_TEXT(ValueViewFloatLow, "32-bit float, low word first");

}  // namespace korvex::texts
