#!/usr/bin/python3
"""A Modbus serial slave for the poll and scan tests, built on pymodbus.

Serves the given slave addresses on a serial device (one end of a socat pty
pair) with 20 coils, 20 inputs, 20 holding and 20 input registers each, filled
with known values; addresses 20 and up are missing (exception 02). After every
answer it writes the holding registers and coils of each slave to STATE as
JSON, so a test can see what a write changed.

Usage: modbus_server.py PORT rtu|ascii BAUD STOPBITS SLAVES STATE
"""
import json
import logging
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer

logging.basicConfig(level=logging.CRITICAL)

port, mode, baud, stopbits, slaves, state_path = sys.argv[1:7]
slave_ids = [int(s) for s in slaves.split(",")]


def slave_context(unit):
    return ModbusSlaveContext(
        co=ModbusSequentialDataBlock(0, [i % 3 == 0 for i in range(20)]),
        di=ModbusSequentialDataBlock(0, [i % 2 == 1 for i in range(20)]),
        hr=ModbusSequentialDataBlock(0, [unit * 1000 + i for i in range(20)]),
        ir=ModbusSequentialDataBlock(0, [0xA000 + unit * 16 + i for i in range(20)]),
        zero_mode=True,
    )


context = ModbusServerContext(slaves={u: slave_context(u) for u in slave_ids}, single=False)


def dump_state(response):
    state = {}
    for u in slave_ids:
        store = context[u]
        state[str(u)] = {
            "hr": store.getValues(3, 0, 20),
            "co": [int(bool(v)) for v in store.getValues(1, 0, 20)],
        }
    with open(state_path + ".new", "w") as f:
        json.dump(state, f)
    import os
    os.replace(state_path + ".new", state_path)
    return response, False


dump_state(None)
StartSerialServer(
    context=context,
    framer=ModbusRtuFramer if mode == "rtu" else ModbusAsciiFramer,
    port=port,
    baudrate=int(baud),
    stopbits=int(stopbits),
    bytesize=8,
    parity="N",
    timeout=0.005,
    ignore_missing_slaves=True,
    response_manipulator=dump_state,
)
