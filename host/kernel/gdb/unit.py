# The unit's view for gdb: its processes and threads as the kernel keeps them, and which unit thread
# a host thread is. Load it with `source PATH/unit.py` (docs/debugging.md); it reads the kernel's
# own structures (host/kernel/kernel.h, thread.h) and calls nothing in the program, so it works
# wherever the program stopped.
#
#   unit threads        every process and its threads: ids, names, state, priority, the call a
#                       thread is in (or its last one) and its host thread (LWP); `*` marks the
#                       thread gdb has selected
#   unit thread [LWP]   which unit thread a host thread is (the selected one without an LWP)
#   unit time           the unit's clock, in milliseconds since boot

import gdb

STATES = ["created", "ready", "running", "blocked", "ended"]


def _kernel():
    kernel = gdb.parse_and_eval("'unit::(anonymous namespace)::g_kernel'")
    if int(kernel) == 0:
        raise gdb.GdbError("no unit has booted (or it has shut down)")
    return kernel.dereference()


def _field(value, name):
    """A member, looked for in the value's base classes too."""
    for field in value.type.strip_typedefs().fields():
        if field.name == name:
            return value[field]
        if field.is_base_class:
            found = _field(value[field], name)
            if found is not None:
                return found
    return None


def _pointer_in(value, depth=0):
    """The first member named _M_head_impl of pointer type, in the value or its members and bases."""
    for field in value.type.strip_typedefs().fields():
        if field.name == "_M_head_impl" and value[field].type.strip_typedefs().code == gdb.TYPE_CODE_PTR:
            return value[field]
        if depth < 8 and (field.is_base_class or field.name == "_M_t") and \
                value[field].type.strip_typedefs().code == gdb.TYPE_CODE_STRUCT:
            found = _pointer_in(value[field], depth + 1)
            if found is not None:
                return found
    return None


def _unique_get(pointer):
    """What a std::unique_ptr holds (libstdc++ keeps it in a tuple's _M_head_impl)."""
    found = _pointer_in(pointer)
    if found is None:
        raise gdb.GdbError("cannot read a std::unique_ptr of this library")
    return found


def _vector(vector):
    impl = vector["_M_impl"]
    start, finish = impl["_M_start"], impl["_M_finish"]
    return [(start + i).dereference() for i in range(int(finish - start))]


def _u16(string):
    length = int(string["_M_string_length"])
    if length == 0:
        return ""
    data = string["_M_dataplus"]["_M_p"]
    raw = gdb.selected_inferior().read_memory(data, 2 * min(length, 256))
    return bytes(raw).decode("utf-16-le", "replace")


def _text(pointer):
    try:
        return pointer.string() if int(pointer) else ""
    except gdb.error:
        return "?"


def _threads():
    """Each unit thread still known to the kernel, as a dict."""
    out = []
    for shared in _vector(_kernel()["threads_"]):
        thread = shared["_M_ptr"].dereference()
        process = thread["process_"].dereference()
        tid = thread["hostTid_"]
        out.append({
            "id": int(thread["id_"]),
            "name": _u16(thread["name_"]),
            "process": _u16(process["name_"]),
            "process_id": int(process["id_"]),
            "state": STATES[int(thread["state_"])] if 0 <= int(thread["state_"]) < len(STATES) else "?",
            "priority": int(thread["priority_"]),
            "call": _text(thread["call_"]),
            "last": _text(thread["lastCall_"]),
            "lwp": int(_field(tid, "_M_i")) if _field(tid, "_M_i") is not None else int(tid),
            "attached": bool(thread["attached_"]),
        })
    return out


def _describe(t):
    name = " '%s'" % t["name"] if t["name"] else ""
    what = t["state"]
    if t["state"] == "blocked" and t["call"]:
        what += " in " + t["call"]
    elif t["last"]:
        what += ", last call " + t["last"]
    kind = ", attached host thread" if t["attached"] else ""
    return "thread 0x%04x%s of %s, priority %d, %s%s (LWP %d)" % (
        t["id"], name, t["process"], t["priority"], what, kind, t["lwp"])


class UnitCommand(gdb.Command):
    """The simulated unit: unit threads, unit thread [LWP], unit time."""

    def __init__(self):
        super().__init__("unit", gdb.COMMAND_DATA, gdb.COMPLETE_NONE, True)


class UnitThreads(gdb.Command):
    """Every process of the unit with its threads, their states and host threads."""

    def __init__(self):
        super().__init__("unit threads", gdb.COMMAND_DATA)

    def invoke(self, argument, from_tty):
        selected = gdb.selected_thread()
        lwp = selected.ptid[1] if selected else 0
        processes = {}
        for t in _threads():
            if t["state"] == "ended":
                continue
            processes.setdefault((t["process_id"], t["process"]), []).append(t)
        for (pid, name), threads in sorted(processes.items()):
            gdb.write("process 0x%x %s\n" % (pid, name))
            for t in threads:
                mark = "*" if t["lwp"] == lwp else " "
                gdb.write("  %s %s\n" % (mark, _describe(t)))


class UnitThread(gdb.Command):
    """Which unit thread a host thread is: unit thread [LWP] (the selected thread without one)."""

    def __init__(self):
        super().__init__("unit thread", gdb.COMMAND_DATA)

    def invoke(self, argument, from_tty):
        if argument.strip():
            lwp = int(gdb.parse_and_eval(argument))
        else:
            selected = gdb.selected_thread()
            if not selected:
                raise gdb.GdbError("no thread is selected")
            lwp = selected.ptid[1]
        for t in _threads():
            if t["lwp"] == lwp and t["state"] != "ended":
                gdb.write("LWP %d is %s\n" % (lwp, _describe(t)))
                return
        gdb.write("LWP %d is not a unit thread\n" % lwp)


class UnitTime(gdb.Command):
    """The unit's clock: milliseconds since boot (virtual time)."""

    def __init__(self):
        super().__init__("unit time", gdb.COMMAND_DATA)

    def invoke(self, argument, from_tty):
        scheduler = _unique_get(_kernel()["scheduler_"]).dereference()
        gdb.write("unit time %d ms\n" % int(scheduler["virtualNow_"]))


UnitCommand()
UnitThreads()
UnitThread()
UnitTime()
