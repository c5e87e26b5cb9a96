#!/usr/bin/env python3
"""The outside judge of edit scripts: checks the schema against the 2020-12 meta-schema, then
prints "valid" or "invalid" for each script file named after it, one line each."""
import json
import sys

from jsonschema import Draft202012Validator

with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
Draft202012Validator.check_schema(schema)
validator = Draft202012Validator(schema)
for path in sys.argv[2:]:
    with open(path, encoding="utf-8") as f:
        script = json.load(f)
    print("valid" if validator.is_valid(script) else "invalid")
